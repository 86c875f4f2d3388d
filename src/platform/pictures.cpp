#include "platform/pictures.h"

#include <csetjmp>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/files.h"

namespace platform {

bool pictureSizeAllowed(long long w, long long h, std::size_t maxPixels) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide &&
         static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) <= maxPixels;
}

namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

constexpr std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

bool pictureUsable(const forms::Picture& p, std::string* error) {
  if (!pictureSizeAllowed(p.width, p.height) ||
      p.pixels.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height)) {
    setError(error, "图片尺寸无效");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- JPEG
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated = false;  // a scan's data ended before its last block
  bool endOfFile = false;  // the data ended before the end-of-image marker
};

void jpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}
void jpegSilence(j_common_ptr, int) {}

// Warnings of the decoder. A scan whose data stops before its last block
// ends the reading at once: the rest of the picture is missing, and the
// library would fill it in grey. The end of the data alone is noted: after
// a complete single scan it means no more than a lost end marker.
void jpegWarning(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) err->endOfFile = true;
  if (cinfo->err->msg_code == JWRN_HIT_MARKER) {
    err->truncated = true;
    std::longjmp(err->jump, 1);
  }
}

// The most blocks a file of `bytes` bytes can hold. Every 8 x 8 block of
// every component costs at least one bit of entropy-coded data: in a
// sequential scan a DC and an end-of-block code of at least one bit each,
// in a progressive file the code of its first DC scan (the AC scans may
// pass over whole runs of blocks with one end-of-band code). Headers,
// tables and markers only add to that, so no Huffman-coded file holds
// more than 8 blocks a byte. (Arithmetic coding can put a flat picture in
// less; such files are rare, few programs read them, and they are held to
// the same bound.)
bool blocksFitFile(const jpeg_decompress_struct& cinfo, std::size_t bytes) {
  unsigned long long blocks = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    blocks += static_cast<unsigned long long>(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks;
  return blocks <= 8ull * bytes;
}

// After a file that ended without its end marker: whether every scan the
// picture needs was read. A single scan was read whole if no block was
// missing; a progressive picture is whole when every coefficient of every
// component reached full precision. Other multi-scan files cannot tell.
bool scansComplete(const jpeg_decompress_struct& cinfo) {
  if (!jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct*>(&cinfo))) return true;
  if (!cinfo.progressive_mode || !cinfo.coef_bits) return false;
  for (int c = 0; c < cinfo.num_components; ++c)
    for (int k = 0; k < DCTSIZE2; ++k)
      if (cinfo.coef_bits[c][k] != 0) return false;
  return true;
}

// Everything that must survive a longjmp lives outside the setjmp frame.
struct JpegDecodeState {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  std::vector<unsigned char> row;
  forms::Picture out;
};

// `scale`: 1, or 8 to read the file through at an eighth of its size (the
// whole data is still decoded, only the pictures are smaller).
bool decodeJpegInto(std::string_view bytes, JpegDecodeState& s, std::string* error, unsigned scale = 1,
                    std::size_t maxPixels = kMaxPicturePixels) {
  s.cinfo.err = jpeg_std_error(&s.err.mgr);
  s.err.mgr.error_exit = jpegErrorExit;
  s.err.mgr.emit_message = jpegWarning;
  if (setjmp(s.err.jump)) {
    jpeg_destroy_decompress(&s.cinfo);
    setError(error, s.err.truncated ? std::string("JPEG 图片无法读取：数据不完整")
                                    : std::string("JPEG 图片无法读取：") + s.err.message);
    return false;
  }
  jpeg_create_decompress(&s.cinfo);
  jpeg_mem_src(&s.cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&s.cinfo, TRUE);
  if (!pictureSizeAllowed(s.cinfo.image_width, s.cinfo.image_height, maxPixels)) {
    jpeg_destroy_decompress(&s.cinfo);
    setError(error, "图片尺寸过大");
    return false;
  }
  // Before the library sets up its buffers for the declared size.
  if (!blocksFitFile(s.cinfo, bytes.size())) {
    jpeg_destroy_decompress(&s.cinfo);
    setError(error, "JPEG 图片无法读取：尺寸与文件大小不符");
    return false;
  }
  s.cinfo.out_color_space = JCS_RGB;
  s.cinfo.scale_num = 1;
  s.cinfo.scale_denom = scale;
  jpeg_start_decompress(&s.cinfo);
  const int w = static_cast<int>(s.cinfo.output_width), h = static_cast<int>(s.cinfo.output_height);
  if (s.cinfo.output_components != 3 || !pictureSizeAllowed(w, h, maxPixels)) {
    jpeg_destroy_decompress(&s.cinfo);
    setError(error, "JPEG 图片格式不支持");
    return false;
  }
  s.out.width = w;
  s.out.height = h;
  s.out.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
  s.row.assign(static_cast<std::size_t>(w) * 3, 0);
  while (s.cinfo.output_scanline < s.cinfo.output_height) {
    const std::size_t y = s.cinfo.output_scanline;
    JSAMPROW rows[1] = {s.row.data()};
    if (jpeg_read_scanlines(&s.cinfo, rows, 1) != 1) {
      s.err.truncated = true;
      std::longjmp(s.err.jump, 1);
    }
    std::uint32_t* dst = s.out.pixels.data() + y * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x)
      dst[x] = argb(255, s.row[static_cast<std::size_t>(x) * 3], s.row[static_cast<std::size_t>(x) * 3 + 1],
                    s.row[static_cast<std::size_t>(x) * 3 + 2]);
  }
  // A file of several scans was read whole before its first row came out.
  const bool whole = !s.err.endOfFile || scansComplete(s.cinfo);
  jpeg_finish_decompress(&s.cinfo);
  jpeg_destroy_decompress(&s.cinfo);
  if (!whole) {
    setError(error, "JPEG 图片无法读取：数据不完整");
    return false;
  }
  return true;
}

struct JpegEncodeState {
  jpeg_compress_struct cinfo{};
  JpegError err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row;
};

bool encodeJpegInto(const forms::Picture& p, JpegOptions o, JpegEncodeState& s, std::string* error) {
  s.cinfo.err = jpeg_std_error(&s.err.mgr);
  s.err.mgr.error_exit = jpegErrorExit;
  s.err.mgr.emit_message = jpegSilence;
  if (setjmp(s.err.jump)) {
    jpeg_destroy_compress(&s.cinfo);
    setError(error, std::string("JPEG 图片无法写入：") + s.err.message);
    return false;
  }
  jpeg_create_compress(&s.cinfo);
  jpeg_mem_dest(&s.cinfo, &s.buffer, &s.size);
  s.cinfo.image_width = static_cast<JDIMENSION>(p.width);
  s.cinfo.image_height = static_cast<JDIMENSION>(p.height);
  s.cinfo.input_components = 3;
  s.cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&s.cinfo);
  jpeg_set_quality(&s.cinfo, o.quality < 1 ? 1 : (o.quality > 100 ? 100 : o.quality), TRUE);
  if (o.progressive) jpeg_simple_progression(&s.cinfo);
  jpeg_start_compress(&s.cinfo, TRUE);
  s.row.assign(static_cast<std::size_t>(p.width) * 3, 0);
  while (s.cinfo.next_scanline < s.cinfo.image_height) {
    const std::uint32_t* src = p.pixels.data() + static_cast<std::size_t>(s.cinfo.next_scanline) * p.width;
    for (int x = 0; x < p.width; ++x) {
      s.row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>((src[x] >> 16) & 0xFF);
      s.row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xFF);
      s.row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(src[x] & 0xFF);
    }
    JSAMPROW rows[1] = {s.row.data()};
    jpeg_write_scanlines(&s.cinfo, rows, 1);
  }
  jpeg_finish_compress(&s.cinfo);
  jpeg_destroy_compress(&s.cinfo);
  return true;
}

// ---------------------------------------------------------------- PNG
struct PngReader {
  std::string_view bytes;
  std::size_t pos = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
  if (n > r->bytes.size() - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->bytes.data() + r->pos, n);
  r->pos += n;
}
void pngWarn(png_structp, png_const_charp) {}
void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct PngDecodeState {
  PngReader reader;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<unsigned char> data;
  std::vector<png_bytep> rows;
  forms::Picture out;
};

// The most filtered image bytes a file of `bytes` bytes can hold: deflate
// codes at best a 258-byte match in two bits (a one-bit length and a
// one-bit distance code), 1032 bytes to the byte.
constexpr unsigned long long kMaxDeflateRatio = 1032;

bool pngDataFitsFile(png_structp png, png_infop info, std::size_t bytes) {
  const unsigned long long w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const unsigned long long bits = static_cast<unsigned long long>(png_get_channels(png, info)) *
                                  png_get_bit_depth(png, info);
  const unsigned long long filtered = h * (1 + (w * bits + 7) / 8);
  return filtered <= kMaxDeflateRatio * bytes;
}

// keep false: the rows are read one by one into one row and dropped.
bool decodePngInto(std::string_view bytes, PngDecodeState& s, std::string* error, bool keep = true,
                   std::size_t maxPixels = kMaxPicturePixels) {
  s.reader.bytes = bytes;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
  if (!s.png) {
    setError(error, "PNG 图片无法读取");
    return false;
  }
  s.info = png_create_info_struct(s.png);
  if (!s.info || setjmp(png_jmpbuf(s.png))) {
    png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
    setError(error, "PNG 图片无法读取");
    return false;
  }
  png_set_read_fn(s.png, &s.reader, pngRead);
  png_set_user_limits(s.png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(s.png, s.info);
  const png_uint_32 w = png_get_image_width(s.png, s.info), h = png_get_image_height(s.png, s.info);
  if (!pictureSizeAllowed(w, h, maxPixels)) png_error(s.png, "size");
  // Before the pixel buffer for the declared size is set up.
  if (!pngDataFitsFile(s.png, s.info, bytes.size())) {
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    setError(error, "PNG 图片无法读取：尺寸与文件大小不符");
    return false;
  }
  png_set_expand(s.png);
  png_set_strip_16(s.png);
  png_set_gray_to_rgb(s.png);
  png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  if (png_get_rowbytes(s.png, s.info) != static_cast<png_size_t>(w) * 4) png_error(s.png, "layout");
  if (!keep) {
    s.data.assign(static_cast<std::size_t>(w) * 4, 0);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < h; ++y) png_read_row(s.png, s.data.data(), nullptr);
    png_read_end(s.png, nullptr);
    png_destroy_read_struct(&s.png, &s.info, nullptr);
    return true;
  }
  s.data.assign(static_cast<std::size_t>(w) * h * 4, 0);
  s.rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) s.rows[y] = s.data.data() + static_cast<std::size_t>(y) * w * 4;
  png_read_image(s.png, s.rows.data());
  png_read_end(s.png, nullptr);
  png_destroy_read_struct(&s.png, &s.info, nullptr);
  s.out.width = static_cast<int>(w);
  s.out.height = static_cast<int>(h);
  s.out.pixels.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < s.out.pixels.size(); ++i)
    s.out.pixels[i] = argb(s.data[i * 4 + 3], s.data[i * 4], s.data[i * 4 + 1], s.data[i * 4 + 2]);
  return true;
}

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void pngFlush(png_structp) {}

struct PngEncodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string out;
  std::vector<unsigned char> row;
};

bool encodePngInto(const forms::Picture& p, PngEncodeState& s, std::string* error) {
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
  if (!s.png) {
    setError(error, "PNG 图片无法写入");
    return false;
  }
  s.info = png_create_info_struct(s.png);
  if (!s.info || setjmp(png_jmpbuf(s.png))) {
    png_destroy_write_struct(&s.png, s.info ? &s.info : nullptr);
    setError(error, "PNG 图片无法写入");
    return false;
  }
  png_set_write_fn(s.png, &s.out, pngWrite, pngFlush);
  png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s.png, s.info);
  s.row.resize(static_cast<std::size_t>(p.width) * 4);
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t* src = p.pixels.data() + static_cast<std::size_t>(y) * p.width;
    for (int x = 0; x < p.width; ++x) {
      unsigned char* d = s.row.data() + static_cast<std::size_t>(x) * 4;
      d[0] = static_cast<unsigned char>((src[x] >> 16) & 0xFF);
      d[1] = static_cast<unsigned char>((src[x] >> 8) & 0xFF);
      d[2] = static_cast<unsigned char>(src[x] & 0xFF);
      d[3] = static_cast<unsigned char>((src[x] >> 24) & 0xFF);
    }
    png_write_row(s.png, s.row.data());
  }
  png_write_end(s.png, nullptr);
  png_destroy_write_struct(&s.png, &s.info);
  return true;
}

// ---------------------------------------------------------------- BMP
std::uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
std::uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::optional<forms::Picture> decodeBmp(std::string_view b, std::string* error) {
  auto bad = [&](const char* why) -> std::optional<forms::Picture> {
    setError(error, std::string("BMP 图片无法读取：") + why);
    return std::nullopt;
  };
  if (b.size() < 54) return bad("文件不完整");
  const std::uint32_t offset = le32(b, 10), header = le32(b, 14);
  if (header < 40 || 14ull + header > b.size()) return bad("文件头无效");
  const std::int32_t w = static_cast<std::int32_t>(le32(b, 18));
  const std::int32_t hRaw = static_cast<std::int32_t>(le32(b, 22));
  const int bits = le16(b, 28);
  const std::uint32_t compression = le32(b, 30);
  if (hRaw == INT32_MIN) return bad("尺寸无效");
  const bool topDown = hRaw < 0;
  const long long h = topDown ? -static_cast<long long>(hRaw) : hRaw;
  if (!pictureSizeAllowed(w, h)) return bad("尺寸无效");
  if (compression != 0 && !(compression == 3 && bits == 32)) return bad("压缩格式不支持");
  if (bits != 8 && bits != 24 && bits != 32) return bad("颜色位数不支持");
  std::vector<std::uint32_t> palette;
  if (bits == 8) {
    std::uint32_t colours = le32(b, 46);
    if (colours == 0 || colours > 256) colours = 256;
    const std::size_t at = 14 + header;
    if (at + 4ull * colours > b.size()) return bad("调色板不完整");
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::size_t c = at + 4ull * i;
      palette.push_back(argb(255, static_cast<unsigned char>(b[c + 2]), static_cast<unsigned char>(b[c + 1]),
                             static_cast<unsigned char>(b[c])));
    }
  }
  const std::size_t stride = ((static_cast<std::size_t>(w) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
  if (offset > b.size() || stride * static_cast<std::size_t>(h) > b.size() - offset) return bad("像素数据不完整");
  forms::Picture p;
  p.width = w;
  p.height = static_cast<int>(h);
  p.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (long long y = 0; y < h; ++y) {
    const std::size_t srcRow = offset + stride * static_cast<std::size_t>(topDown ? y : h - 1 - y);
    std::uint32_t* dst = p.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (std::int32_t x = 0; x < w; ++x) {
      if (bits == 8) {
        const unsigned idx = static_cast<unsigned char>(b[srcRow + static_cast<std::size_t>(x)]);
        dst[x] = idx < palette.size() ? palette[idx] : 0xFF000000u;
      } else {
        const std::size_t c = srcRow + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
        dst[x] = argb(255, static_cast<unsigned char>(b[c + 2]), static_cast<unsigned char>(b[c + 1]),
                      static_cast<unsigned char>(b[c]));
      }
    }
  }
  return p;
}

}  // namespace

PictureFormat detectPictureFormat(std::string_view b) {
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
      static_cast<unsigned char>(b[2]) == 0xFF)
    return PictureFormat::Jpeg;
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PictureFormat::Png;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return PictureFormat::Bmp;
  if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return PictureFormat::Gif;
  return PictureFormat::Unknown;
}

std::optional<forms::Picture> decodePicture(std::string_view bytes, std::string* error) {
  switch (detectPictureFormat(bytes)) {
    case PictureFormat::Jpeg: {
      auto s = std::make_unique<JpegDecodeState>();
      if (!decodeJpegInto(bytes, *s, error)) return std::nullopt;
      return std::move(s->out);
    }
    case PictureFormat::Png: {
      auto s = std::make_unique<PngDecodeState>();
      if (!decodePngInto(bytes, *s, error)) return std::nullopt;
      return std::move(s->out);
    }
    case PictureFormat::Bmp: return decodeBmp(bytes, error);
    case PictureFormat::Gif: setError(error, "GIF 图片请用动画图片控件读取"); return std::nullopt;
    case PictureFormat::Unknown: break;
  }
  setError(error, "不是可识别的图片文件");
  return std::nullopt;
}

bool checkPicture(std::string_view bytes, std::string* error, std::size_t maxPixels) {
  switch (detectPictureFormat(bytes)) {
    case PictureFormat::Jpeg: {
      auto s = std::make_unique<JpegDecodeState>();
      return decodeJpegInto(bytes, *s, error, 8, maxPixels);
    }
    case PictureFormat::Png: {
      auto s = std::make_unique<PngDecodeState>();
      return decodePngInto(bytes, *s, error, false, maxPixels);
    }
    default: return decodePicture(bytes, error).has_value();
  }
}

forms::PicturePtr loadPicture(const std::filesystem::path& file, std::string* error) {
  auto bytes = readFile(file, error);
  if (!bytes) return nullptr;
  auto pic = decodePicture(*bytes, error);
  if (!pic) return nullptr;
  pic->source = file.string();
  return std::make_shared<const forms::Picture>(std::move(*pic));
}

std::optional<std::string> encodeJpeg(const forms::Picture& picture, JpegOptions options, std::string* error) {
  if (!pictureUsable(picture, error)) return std::nullopt;
  auto s = std::make_unique<JpegEncodeState>();
  const bool ok = encodeJpegInto(picture, options, *s, error);
  std::optional<std::string> out;
  if (ok && s->buffer) out = std::string(reinterpret_cast<const char*>(s->buffer), s->size);
  std::free(s->buffer);
  return out;
}

std::optional<std::string> encodePng(const forms::Picture& picture, std::string* error) {
  if (!pictureUsable(picture, error)) return std::nullopt;
  auto s = std::make_unique<PngEncodeState>();
  if (!encodePngInto(picture, *s, error)) return std::nullopt;
  return std::move(s->out);
}

bool saveJpeg(const std::filesystem::path& file, const forms::Picture& picture, JpegOptions options,
              std::string* error) {
  auto bytes = encodeJpeg(picture, options, error);
  return bytes && writeFileAtomic(file, *bytes, error);
}

bool savePng(const std::filesystem::path& file, const forms::Picture& picture, std::string* error) {
  auto bytes = encodePng(picture, error);
  return bytes && writeFileAtomic(file, *bytes, error);
}

}  // namespace platform
