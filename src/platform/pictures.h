#pragma once
// Picture files to and from forms::Picture (0xAARRGGBB, top row first).
//
// The format is told by the content, never by the name: BMP data under a
// ".jpg" name still reads. JPEG (baseline and progressive), PNG and
// uncompressed BMP (8, 24 and 32 bits) are read; JPEG and PNG are written.
// Input is untrusted: a damaged or truncated file (a JPEG whose data ends
// before its scans are complete too: no part of a picture is made up), one
// whose size exceeds kMaxPicturePixels, or one that declares more pixels
// than a file of its length can hold (refused before any pixel buffer is
// set up), gives an error and no picture; nothing throws or aborts.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "forms/picture.h"

namespace platform {

enum class PictureFormat { Unknown, Jpeg, Png, Bmp, Gif };

// The largest picture read: 64 million pixels, no side above 32768.
constexpr std::size_t kMaxPicturePixels = 64u * 1024u * 1024u;
constexpr int kMaxPictureSide = 32768;

// A width and height within those bounds (maxPixels in all).
bool pictureSizeAllowed(long long w, long long h, std::size_t maxPixels = kMaxPicturePixels);

PictureFormat detectPictureFormat(std::string_view bytes);

std::optional<forms::Picture> decodePicture(std::string_view bytes, std::string* error = nullptr);
// Reads the file through as decodePicture does, without keeping its
// pixels (a JPEG is decoded at an eighth of its size): true when
// decodePicture gives a picture. For files passed on unchanged, which may
// be allowed more pixels than a picture held here: maxPixels bounds JPEG
// and PNG files (a BMP is decoded whole and keeps kMaxPicturePixels).
bool checkPicture(std::string_view bytes, std::string* error = nullptr, std::size_t maxPixels = kMaxPicturePixels);
// Reads and decodes a file; source is set to the path.
forms::PicturePtr loadPicture(const std::filesystem::path& file, std::string* error = nullptr);

struct JpegOptions {
  int quality = 90;          // 1 to 100
  bool progressive = false;
};
std::optional<std::string> encodeJpeg(const forms::Picture& picture, JpegOptions options = {},
                                      std::string* error = nullptr);
std::optional<std::string> encodePng(const forms::Picture& picture, std::string* error = nullptr);

// Writes atomically (a failure leaves an existing file whole).
bool saveJpeg(const std::filesystem::path& file, const forms::Picture& picture, JpegOptions options = {},
              std::string* error = nullptr);
bool savePng(const std::filesystem::path& file, const forms::Picture& picture, std::string* error = nullptr);

}  // namespace platform
