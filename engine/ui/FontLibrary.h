#pragma once
// The fonts of the UI: FreeType faces found with fontconfig, in a fallback
// chain by script (Latin, Cyrillic and Vietnamese first, then Arabic,
// Devanagari, then CJK and Hangul). A face of the chain is opened when a text
// first needs it (fontconfig's list of what each covers says when), so a run
// in one script does not hold the others. A code point none of them covers
// asks fontconfig for any installed font that has it; that face joins the
// chain. Faces are shared by every label and stay open for the whole run.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
struct hb_font_t;
struct _FcCharSet;

class FontLibrary {
public:
    static FontLibrary& get();

    // Face index in the chain for each code point of `text` (same length).
    // Marks, joiners and neutral characters (spaces, digits, punctuation) stay
    // in the face of the character before them when it has them, so that a
    // run of one script is shaped with one font.
    void assignFaces(const std::u32string& text, std::vector<int>& faces);

    // Null for an index assignFaces has not given out (a face of the chain not
    // opened yet, or none).
    FT_Face face(int index) const;
    // The face's HarfBuzz font, at the size its FreeType face has now (set it
    // first). One per face for the whole run: its shaping plans are kept.
    hb_font_t* hbFont(int index);
    size_t faceCount() const { return faces_.size(); }
    const std::string& faceFile(int index) const { return faces_[size_t(index)].file; }
    // False when not even one font could be opened (text then lays out empty).
    bool ready();
    // How far a glyph's outline reaches above (top) and below (bottom, < 0)
    // the baseline, in ems; measured once per glyph.
    struct Extent {
        float top = 0.f, bottom = 0.f;
    };
    Extent glyphExtent(int face, uint32_t glyph);

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

private:
    FontLibrary() = default;
    ~FontLibrary();
    void open();
    // The face's index in the chain, added (unopened) if it is not there yet.
    int addFace(const std::string& file, int index, _FcCharSet* covers = nullptr);
    // Opens the face at `index` if need be; false when it cannot be opened.
    bool openFace(size_t index);
    int faceCovering(char32_t cp);
    int fallbackFor(char32_t cp);

    struct Face {
        std::string file;
        int index = 0;
        FT_Face face = nullptr;
        _FcCharSet* covers = nullptr;  // what it covers, while it is not open
        bool failed = false;           // it does not open
        hb_font_t* hb = nullptr;
        long hbScaleX = 0, hbScaleY = 0;  // the FreeType scale it was last matched to
    };
    bool opened_ = false;
    FT_Library ft_ = nullptr;
    std::vector<Face> faces_;
    std::vector<char32_t> missing_;  // code points no installed font has (asked once)
    std::unordered_map<uint64_t, Extent> extents_;  // (face << 32 | glyph) -> its reach
};
