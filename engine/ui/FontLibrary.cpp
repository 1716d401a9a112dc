#include "engine/ui/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace {

// The chain, in the order a code point looks for its font.
const char* const kChain[] = {"Noto Sans", "Noto Sans Arabic", "Noto Sans Devanagari",
                              "WenQuanYi Micro Hei"};

bool sticksToPrevious(char32_t cp) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    const hb_script_t script = hb_unicode_script(uf, cp);
    if (script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_COMMON) return true;
    const hb_unicode_general_category_t cat = hb_unicode_general_category(uf, cp);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// The file fontconfig matches for a pattern, with the face index in it (and,
// when asked, what the face covers: a reference the caller destroys).
bool match(FcPattern* pat, std::string& file, int& index, FcCharSet** covers = nullptr) {
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    bool ok = false;
    if (found) {
        FcChar8* f = nullptr;
        int idx = 0;
        if (FcPatternGetString(found, FC_FILE, 0, &f) == FcResultMatch) {
            FcPatternGetInteger(found, FC_INDEX, 0, &idx);
            file = reinterpret_cast<const char*>(f);
            index = idx;
            ok = true;
            // Copied into a set of our own: a reference to the one in
            // fontconfig's cache would pin that cache for the rest of the run.
            FcCharSet* cs = nullptr;
            if (covers && FcPatternGetCharSet(found, FC_CHARSET, 0, &cs) == FcResultMatch) {
                *covers = FcCharSetCreate();
                if (*covers && !FcCharSetMerge(*covers, cs, nullptr)) {
                    FcCharSetDestroy(*covers);
                    *covers = nullptr;
                }
            }
        }
        FcPatternDestroy(found);
    }
    return ok;
}

}  // namespace

FontLibrary& FontLibrary::get() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::~FontLibrary() {
    for (Face& f : faces_) {
        if (f.hb) hb_font_destroy(f.hb);  // lets go of its reference to the face
        if (f.face) FT_Done_Face(f.face);
        if (f.covers) FcCharSetDestroy(f.covers);
    }
    if (ft_) FT_Done_FreeType(ft_);
}

bool FontLibrary::ready() {
    open();
    return !faces_.empty();
}

FT_Face FontLibrary::face(int index) const {
    return index >= 0 && size_t(index) < faces_.size() ? faces_[size_t(index)].face : nullptr;
}

hb_font_t* FontLibrary::hbFont(int index) {
    if (index < 0 || size_t(index) >= faces_.size()) return nullptr;
    Face& f = faces_[size_t(index)];
    if (!f.face || !f.face->size) return nullptr;
    const FT_Size_Metrics& m = f.face->size->metrics;
    if (!f.hb) {
        f.hb = hb_ft_font_create_referenced(f.face);
        // Light hinting, as the glyphs are rasterised: advances stay unhinted.
        hb_ft_font_set_load_flags(f.hb, FT_LOAD_TARGET_LIGHT);
    } else if (m.x_scale != f.hbScaleX || m.y_scale != f.hbScaleY) {
        hb_ft_font_changed(f.hb);  // another size: the scale follows, the plans stay
    }
    f.hbScaleX = m.x_scale;
    f.hbScaleY = m.y_scale;
    return f.hb;
}

FontLibrary::Extent FontLibrary::glyphExtent(int index, uint32_t glyph) {
    const uint64_t key = (uint64_t(uint32_t(index)) << 32) | glyph;
    if (auto it = extents_.find(key); it != extents_.end()) return it->second;
    Extent e;
    FT_Face f = face(index);
    if (f && f->units_per_EM > 0 &&
        FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        const FT_Glyph_Metrics& m = f->glyph->metrics;
        const float em = 1.f / float(f->units_per_EM);
        e.top = float(m.horiBearingY) * em;
        e.bottom = float(m.horiBearingY - m.height) * em;
    }
    extents_.emplace(key, e);
    return e;
}

int FontLibrary::addFace(const std::string& file, int index, FcCharSet* covers) {
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (faces_[i].file == file && faces_[i].index == index) {
            if (covers) FcCharSetDestroy(covers);
            return int(i);
        }
    }
    Face f;
    f.file = file;
    f.index = index;
    f.covers = covers;
    faces_.push_back(std::move(f));
    return int(faces_.size() - 1);
}

bool FontLibrary::openFace(size_t i) {
    Face& f = faces_[i];
    if (f.face) return true;
    if (f.failed || !ft_) return false;
    if (FT_New_Face(ft_, f.file.c_str(), f.index, &f.face) != 0) {
        Log::error("text: cannot open the font {}", f.file);
        f.face = nullptr;
        f.failed = true;
        return false;
    }
    if (f.covers) {
        FcCharSetDestroy(f.covers);  // the face's own map answers from now on
        f.covers = nullptr;
    }
    return true;
}

void FontLibrary::open() {
    if (opened_) return;
    opened_ = true;
    if (FT_Init_FreeType(&ft_) != 0) {
        Log::error("text: FreeType does not start; labels stay empty");
        ft_ = nullptr;
        return;
    }
    if (!FcInit()) Log::error("text: fontconfig does not start");
    for (const char* family : kChain) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
        std::string file;
        int index = 0;
        FcCharSet* covers = nullptr;
        const bool ok = match(pat, file, index, &covers);
        FcPatternDestroy(pat);
        if (!ok) {
            Log::error("text: no font for \"{}\" (is the font package installed?)", family);
            continue;
        }
        const int before = int(faces_.size());
        if (addFace(file, index, covers) == before) Log::info("text: \"{}\" from {}", family, file);
    }
    // The first face that opens is the one every text starts from (and whose
    // line box labels take); one that does not open leaves the chain.
    while (!faces_.empty() && !openFace(0)) faces_.erase(faces_.begin());
    if (faces_.empty()) Log::error("text: no font at all; labels stay empty");
}

int FontLibrary::faceCovering(char32_t cp) {
    for (size_t i = 0; i < faces_.size(); ++i) {
        Face& f = faces_[i];
        // A face not open yet is opened for a code point fontconfig says it has.
        if (!f.face && !(f.covers && FcCharSetHasChar(f.covers, cp) && openFace(i))) continue;
        if (FT_Get_Char_Index(f.face, cp) != 0) return int(i);
    }
    return fallbackFor(cp);
}

int FontLibrary::fallbackFor(char32_t cp) {
    if (std::find(missing_.begin(), missing_.end(), cp) != missing_.end() || !ft_) return -1;
    FcPattern* pat = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    std::string file;
    int index = 0;
    int found = -1;
    if (match(pat, file, index)) {
        const int i = addFace(file, index);
        if (openFace(size_t(i)) && FT_Get_Char_Index(faces_[size_t(i)].face, cp) != 0) {
            Log::info("text: U+{:04X} falls back to {}", uint32_t(cp), file);
            found = i;
        }
    }
    FcCharSetDestroy(cs);
    FcPatternDestroy(pat);
    if (found < 0) missing_.push_back(cp);
    return found;
}

void FontLibrary::assignFaces(const std::u32string& text, std::vector<int>& faces) {
    open();
    faces.resize(text.size());
    int prev = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        int f = -1;
        if (prev >= 0 && sticksToPrevious(cp) && FT_Get_Char_Index(faces_[size_t(prev)].face, cp))
            f = prev;
        if (f < 0) f = faceCovering(cp);
        if (f < 0) f = prev >= 0 ? prev : 0;  // drawn as the font's missing glyph
        faces[i] = f;
        prev = f;
    }
    // Neutrals at the start take the face of the first strong character.
    size_t firstStrong = 0;
    while (firstStrong < text.size() && sticksToPrevious(text[firstStrong])) ++firstStrong;
    if (firstStrong < text.size()) {
        const int f = faces[firstStrong];
        for (size_t i = 0; i < firstStrong; ++i) {
            if (FT_Get_Char_Index(faces_[size_t(f)].face, text[i])) faces[i] = f;
        }
    }
}
