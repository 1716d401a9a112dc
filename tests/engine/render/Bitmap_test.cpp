/*
 * Checks pictures as they go to PNG and back, and how a texture holds on to their pixels. The
 * bitmap tests save to the temporary folder, then decode the same bytes whole or damaged; a
 * refused picture must come back empty with exactly one logged error. The texture test follows
 * pixels through upload, release and reload from their file.
 */
#include "engine/render/Bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line-ending bytes as they are. A missing file gives an empty string.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes the highest byte first, as PNG does: 458784 is 0x00070020 and becomes 00 07 00 20. The
// string must already hold four bytes from `at`.
void putBigEndian(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

}  // namespace

TEST(Bitmap, APngWrittenReadsBackFromFileAndFromMemory) {
    Bitmap img;
    img.width = 3;
    img.height = 2;
    // Red differs in each pixel, so swapped rows or columns would not compare equal; 40 * 5 = 200
    // still fits a byte.
    for (int i = 0; i < 6; ++i) img.pixels.insert(img.pixels.end(), {uint8_t(40 * i), 7, 200, 255});
    const fs::path file = fs::temp_directory_path() / "glomer-bitmap-test.png";
    ASSERT_TRUE(img.savePng(file.string()));
    const std::string bytes = fileBytes(file);
    // Loading by path and decoding from memory must give the same picture.
    for (const Bitmap& back :
         {Bitmap::load(file.string()), Bitmap::decode(bytes.data(), bytes.size(), "memory")}) {
        EXPECT_EQ(back.width, 3);
        EXPECT_EQ(back.height, 2);
        EXPECT_EQ(back.pixels, img.pixels);
    }
    fs::remove(file);
}

TEST(Bitmap, MalformedOrForeignPicturesAreRefusedWithAnError) {
    Bitmap img;
    img.width = img.height = 2;
    img.pixels.assign(16, 255);
    const fs::path file = fs::temp_directory_path() / "glomer-bitmap-bad.png";
    ASSERT_TRUE(img.savePng(file.string()));
    const std::string png = fileBytes(file);
    fs::remove(file);

    // The chunk after the 13-byte header at offset 8 starts at 33.
    std::string longChunk = png;
    putBigEndian(longChunk, 33, 458784);  // runs past the end: the decoder read on for minutes
    std::string huge = png;
    putBigEndian(huge, 16, 100000);  // width, allocated before any pixel is read
    std::string noHeader = png;
    // The type of the first chunk follows the 8-byte signature and the 4-byte length, at offset
    // 12.
    noHeader.replace(12, 4, "IHDX");
    // Leaves 7 bytes after the header chunk, not enough for the next chunk's length and type.
    const std::string cut = png.substr(0, 40);
    const std::string gif = "GIF89a\x02\x00\x02\x00\x00\x00\x00;";
    const std::string jpegWithoutFrame = "\xFF\xD8\xFF\xDA\x00\x02";
    for (const std::string& bytes :
         {longChunk, huge, noHeader, cut, gif, jpegWithoutFrame, std::string()}) {
        // The log keeps its errors between pictures, so it is cleared to count those of this one
        // alone.
        Log::clearErrors();
        const Bitmap back = Bitmap::decode(bytes.data(), bytes.size(), "bad");
        EXPECT_TRUE(back.empty());
        EXPECT_EQ(Log::errorCount(), 1u);
    }
    Log::clearErrors();
    EXPECT_TRUE(Bitmap::load("/nonexistent/picture.png").empty());
    EXPECT_EQ(Log::errorCount(), 1u);
    Log::clearErrors();
}

TEST(Texture, AFilePicturesPixelsGoOnceUploadedAndComeBackWhenAskedAnEditedOnesStay) {
    Bitmap img;
    img.width = 2;
    img.height = 3;
    for (int i = 0; i < 6; ++i) img.pixels.insert(img.pixels.end(), {uint8_t(30 * i), 9, 90, 255});
    const fs::path file = fs::temp_directory_path() / "glomer-texture-release.png";
    ASSERT_TRUE(img.savePng(file.string()));

    auto tex = Texture::fromFile(file.string(), "release");
    ASSERT_EQ(tex->image().pixels, img.pixels);
    // Stands in for the renderer, telling the texture that its pixels have been taken.
    tex->uploaded();
    // The size is known without the pixels; asked for, they are decoded again
    // and nothing is marked for another upload.
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->height(), 3);
    EXPECT_EQ(tex->image().pixels, img.pixels);
    EXPECT_TRUE(tex->changed().empty());

    // Edited pixels are not the file's: they stay after the upload.
    tex->editImage(0, 0, 1, 1).pixels[0] = 1;
    tex->uploaded();
    // With the file gone, the edited pixels can only come from memory.
    fs::remove(file);
    EXPECT_EQ(tex->image().pixels[0], 1);
    auto made = Texture::fromImage(img, "made");
    // A texture made from an image has no file to decode again, so it must keep its pixels.
    made->uploaded();
    EXPECT_EQ(made->image().pixels, img.pixels);
}
