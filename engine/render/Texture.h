#pragma once
// A picture used by materials. A texture read from a file is decoded only when
// it is first needed (by the GL backend or by a caller asking for its pixels),
// so headless runs never decode pictures they do not draw; once the backend
// has its copy, the decoded pixels of a picture nobody edited are let go (and
// decoded again should anyone ask for them).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

class Texture {
public:
    static std::shared_ptr<Texture> fromFile(const std::string& path, const std::string& name);
    static std::shared_ptr<Texture> fromImage(Bitmap image, const std::string& name);
    // 1 x 1 opaque white: the texture of materials without one.
    static const std::shared_ptr<Texture>& white();
    // The colour buffer of a render target (RenderTarget makes these): it has
    // a size but no pixels of its own; a camera draws them on the GPU.
    static std::shared_ptr<Texture> forTarget(const std::string& name, int width, int height);
    bool isRenderTarget() const { return target_; }
    // A render target's new size; bumps the version, so the backend builds
    // its buffers again.
    void setTargetSize(int width, int height);

    const std::string& name() const { return name_; }
    uint32_t id() const { return id_; }
    // Bumped whenever the pixels change, so the backend uploads again.
    uint32_t version() const { return version_; }

    // Decodes on first use; a file that cannot be read gives a 1 x 1 magenta
    // picture (and one error in the log), never an empty one.
    const Bitmap& image() const;
    // The picture's size, without decoding it again once its pixels are let go.
    int width() const;
    int height() const;
    void setImage(Bitmap image);
    // The pixels to change in place; marks them all for upload.
    Bitmap& editImage();
    // The same when only the block at (x, y), w x h pixels (from the top-left
    // corner) changes, as when a glyph atlas packs a glyph: the backend then
    // uploads that block alone.
    Bitmap& editImage(int x, int y, int w, int h);

    // The block of pixels changed since the backend last took the picture
    // (the whole picture for a new one); empty when nothing changed.
    struct Block {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
    };
    const Block& changed() const { return changed_; }

    // Pixels that can be made again (a packed atlas page): once the backend
    // has them they are let go, as a file's are, and `remake` gives them back
    // when they are asked for (a new backend after a lost context, a caller of
    // image()). Blocks written and growth meanwhile go to the backend alone.
    void setRemake(std::function<Bitmap()> remake);
    // False while the backend holds the only copy of the pixels.
    bool holdsPixels() const { return loaded_; }
    // A w x h block of RGBA pixels (rows `stride` bytes apart) written at (x, y)
    // from the top-left corner; the part outside the picture is left out.
    void writeBlock(int x, int y, int w, int h, const uint8_t* rgba, size_t stride);
    // The picture made w x h (never smaller): its pixels stay at the top-left
    // corner and the new ones are `fill` (RGBA).
    void extend(int w, int h, std::array<uint8_t, 4> fill);
    const std::array<uint8_t, 4>& fill() const { return fill_; }
    // Blocks written while the pixels were not held, oldest first, for the
    // backend to apply to its copy (grown first to width() x height()).
    struct Written {
        Block at;
        std::vector<uint8_t> rgba;  // at.w x at.h, rows packed
    };
    const std::vector<Written>& written() const { return written_; }

    // The backend has the current pixels; those of an unedited file (or of a
    // texture that can make them again) are let go.
    void uploaded() const;

    // Every pixel is white and only its alpha varies (a fade or a mask): drawn
    // tinted, it has the tint's colour throughout. Worked out once per version
    // of the pixels; false for a render target.
    bool whiteRgb() const;

    // Sampling: nearest filtering for pixel art, clamping instead of repeating.
    bool nearest = false;
    bool clamp = false;
    // Smaller levels for drawing the picture smaller than its size. Pictures
    // drawn near their own size (a glyph atlas) go without, which saves a
    // third of their memory and the work of building the levels at each change.
    bool mipmaps = true;

private:
    Texture(std::string name, std::string path);
    std::string name_;
    std::string path_;
    uint32_t id_;
    uint32_t version_ = 1;
    mutable bool loaded_ = false;
    bool edited_ = false;                 // changed in memory: the pixels are not the file's
    bool target_ = false;                 // drawn into by a camera, never uploaded
    mutable int width_ = 0, height_ = 0;  // known once decoded
    mutable Bitmap image_;
    mutable Block changed_;
    std::function<Bitmap()> remake_;
    mutable std::vector<Written> written_;
    mutable bool behind_ = false;  // written or grown since the backend last took the pixels
    std::array<uint8_t, 4> fill_{0, 0, 0, 0};
    mutable uint32_t whiteRgbVersion_ = 0;  // the version whiteRgb_ was worked out for
    mutable bool whiteRgb_ = false;
};
