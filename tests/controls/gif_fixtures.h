#pragma once
// Small GIF streams built byte by byte for the tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "controls/GifCodec.h"

namespace giftest {

using Bytes = std::vector<std::uint8_t>;

struct Stream {
  Bytes b;
  Stream& raw(std::initializer_list<int> v) {
    for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
    return *this;
  }
  Stream& word(int v) { return raw({v & 255, (v >> 8) & 255}); }
  Stream& text(const std::string& s) {
    for (char c : s) b.push_back(static_cast<std::uint8_t>(c));
    return *this;
  }
  // Signature and logical screen; with `colors` > 0 a global table of that
  // many entries (a power of two), entry i = (i, 2i, 3i).
  Stream& header(const std::string& sig, int w, int h, int colors = 2) {
    text(sig).word(w).word(h);
    int field = 0;
    while ((2 << field) < colors) ++field;
    raw({colors > 0 ? 0x80 | field : 0, 0, 0});
    if (colors > 0) table(2 << field);
    return *this;
  }
  Stream& table(int n) {
    for (int i = 0; i < n; ++i) raw({i & 255, (2 * i) & 255, (3 * i) & 255});
    return *this;
  }
  Stream& gce(int packed, int delay = 0, int transparent = 0) {
    raw({0x21, 0xF9, 4, packed}).word(delay).raw({transparent, 0});
    return *this;
  }
  Stream& loops(const std::string& id, std::initializer_list<int> sub) {
    raw({0x21, 0xFF, static_cast<int>(id.size())}).text(id);
    raw({static_cast<int>(sub.size())});
    raw(sub);
    return raw({0});
  }
  // An image of w × h pixels, all of index `fill` (or the given indices),
  // with a local table of `localColors` entries when > 0.
  Stream& image(int left, int top, int w, int h, int fill = 0, int localColors = 0, bool interlaced = false,
                const Bytes* indices = nullptr) {
    raw({0x2C}).word(left).word(top).word(w).word(h);
    int field = 0;
    while ((2 << field) < localColors) ++field;
    raw({(localColors > 0 ? 0x80 | field : 0) | (interlaced ? 0x40 : 0)});
    if (localColors > 0) table(2 << field);
    Bytes px = indices ? *indices : Bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), static_cast<std::uint8_t>(fill));
    raw({8});
    if (w > 0 && h > 0) {
      Bytes data = controls::lzwEncode(px.data(), w, h, static_cast<std::size_t>(w));
      b.insert(b.end(), data.begin(), data.end());
    }
    return raw({0});
  }
  Stream& trailer() { return raw({0x3B}); }
};

}  // namespace giftest
