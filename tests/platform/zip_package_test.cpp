// Zip packages as we write them: small parts stored, the others deflated
// one after another on the one stream of the package, parts of the file a
// package was opened from copied as they were stored there. Whatever way a
// part went in, it reads back byte for byte, by the reader that takes a
// package whole and by the one that inflates a part when asked for it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "hostile_packages.h"
#include "platform/zip/package.h"

namespace {

using namespace platform::zip;

std::uint64_t le(const std::string& b, std::size_t at, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
  return v;
}

// Each record of the central directory, as `record(name, at)` with the
// offset it starts at, until `record` gives false; false when a record is
// not one.
template <class Record>
bool eachDirectoryRecord(const std::string& zip, Record record) {
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos) return true;
  std::size_t at = static_cast<std::size_t>(le(zip, end + 16, 4));
  for (std::uint64_t n = le(zip, end + 10, 2); n > 0; --n) {
    if (le(zip, at, 4) != 0x02014b50) return false;
    const std::size_t name = static_cast<std::size_t>(le(zip, at + 28, 2));
    if (!record(std::string_view(zip).substr(at + 46, name), at)) return true;
    at += 46 + name + le(zip, at + 30, 2) + le(zip, at + 32, 2);
  }
  return true;
}

// The compression method of every entry, by name, as the central directory
// gives it (8 deflated, 0 stored).
std::map<std::string, int> methods(const std::string& zip) {
  std::map<std::string, int> out;
  const bool read = eachDirectoryRecord(zip, [&](std::string_view name, std::size_t at) {
    out[std::string(name)] = static_cast<int>(le(zip, at + 10, 2));
    return true;
  });
  return read ? out : std::map<std::string, int>();
}

// XML-like text of n bytes that deflates well, different for each seed.
std::string text(std::size_t n, int seed) {
  std::string s;
  for (int i = 0; s.size() < n; ++i)
    s += "<c r=\"A" + std::to_string(i * seed) + "\"><v>" + std::to_string(seed) + "</v></c>";
  s.resize(n);
  return s;
}

// n bytes that do not deflate (more deflated bytes than one output buffer).
std::string noise(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return s;
}

// Parts on either side of the size below which parts are stored (256
// bytes), an empty one, and deflated ones after a large and an
// incompressible one, which would come out damaged if the stream were not
// begun anew for each part.
Package parts() {
  Package p;
  p.set("[Content_Types].xml", text(1200, 1));
  p.set("empty.xml", "");
  p.set("small.xml", text(255, 2));
  p.set("threshold.xml", text(256, 3));
  p.set("xl/worksheets/sheet1.xml", text(300'000, 4));
  p.set("after-large.xml", text(700, 5));
  p.set("xl/media/image1.png", noise(70'000));
  p.set("after-noise.xml", text(5000, 6));
  p.set("last.rels", text(100, 7));
  return p;
}

void expectReadsBack(const std::string& zip, const Package& want) {
  Package eager;
  ASSERT_TRUE(readPackage(zip, eager));
  ASSERT_EQ(eager.parts.size(), want.parts.size());
  LazyPackage lazy;
  ASSERT_TRUE(lazy.open(zip));
  for (const auto& [name, bytes] : want.parts) {
    ASSERT_NE(eager.find(name), nullptr) << name;
    EXPECT_TRUE(*eager.find(name) == bytes) << name;
    const std::string* found = lazy.find(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_TRUE(*found == bytes) << name;
  }
  EXPECT_FALSE(lazy.damaged());  // every size and CRC-32 as the directory declares
}

TEST(WrittenPackages, SmallPartsAreStoredTheOthersDeflatedAndAllReadBack) {
  const Package p = parts();
  const std::string zip = *writePackage(p);
  const std::map<std::string, int> expected{{"[Content_Types].xml", 8},
                                            {"empty.xml", 0},
                                            {"small.xml", 0},
                                            {"threshold.xml", 8},
                                            {"xl/worksheets/sheet1.xml", 8},
                                            {"after-large.xml", 8},
                                            {"xl/media/image1.png", 8},
                                            {"after-noise.xml", 8},
                                            {"last.rels", 0}};
  EXPECT_EQ(methods(zip), expected);
  expectReadsBack(zip, p);

  // Stored throughout when asked so.
  const std::string plain = *writePackage(p, false);
  for (const auto& [name, method] : methods(plain)) EXPECT_EQ(method, 0) << name;
  expectReadsBack(plain, p);
  EXPECT_LT(zip.size(), plain.size() - 200'000);  // the sheet deflated to a fraction
}

// The same parts written again come out byte for byte as the first time
// and as on a thread that never deflated them, read back or read from
// another program's package in between; a part of the same size
// that differs by one byte is deflated anew, and so are parts more than a
// writer keeps at hand (forty small ones, or six of 200 KB, each written
// twice).
TEST(WrittenPackages, APartWrittenAgainComesOutAsDeflatedAnew) {
  auto onNewThread = [](const Package& p) {
    std::optional<std::string> out;
    std::thread([&] { out = writePackage(p); }).join();
    return out.value_or("");
  };
  Package p = parts();
  const std::string first = *writePackage(p);
  EXPECT_TRUE(*writePackage(p) == first);
  EXPECT_TRUE(onNewThread(p) == first);
  expectReadsBack(first, p);
  // A part read from another program's package, deflated otherwise than
  // ours, is still deflated anew when written.
  for (const char* name : {"after-large.xml", "[Content_Types].xml"}) {
    Package other;
    hostile::Entry e = hostile::stored(name, *p.find(name));
    e.data = hostile::deflated(e.data, 1);
    e.method = 8;
    ASSERT_TRUE(readPackage(hostile::zip({e}), other));
    EXPECT_TRUE(*other.find(name) == *p.find(name));
  }
  EXPECT_TRUE(*writePackage(p) == first);

  Package changed = p;
  std::string& t = *changed.find("after-noise.xml");
  t[t.size() / 2] = t[t.size() / 2] == 'c' ? 'd' : 'c';
  const std::string other = *writePackage(changed);
  expectReadsBack(other, changed);
  EXPECT_TRUE(other == onNewThread(changed));
  EXPECT_TRUE(*writePackage(p) == first);

  Package many, large;
  for (int i = 0; i < 40; ++i) many.set("part" + std::to_string(i) + ".xml", text(1000 + i, 20 + i));
  for (int i = 0; i < 6; ++i) large.set("large" + std::to_string(i) + ".xml", text(200'000, 70 + i));
  for (const Package* q : {&many, &large}) {
    const std::string once = *writePackage(*q), twice = *writePackage(*q);
    EXPECT_TRUE(once == twice);
    EXPECT_TRUE(once == onNewThread(*q));
    expectReadsBack(twice, *q);
  }
}

// A package opened from a file and written again: parts set and streamed
// here take the same rule and the same stream one after another, parts
// left alone are copied as the file stored them (a small part deflated
// there stays deflated, a large part stored there stays stored).
TEST(WrittenPackages, APackageWrittenAgainKeepsItsUntouchedPartsAsStored) {
  std::vector<hostile::Entry> source;
  hostile::Entry small = hostile::stored("kept-small.xml", text(100, 8));
  const std::string raw = small.data;
  // The same part deflated, as another program may store it.
  small.data = hostile::deflated(raw);
  small.method = 8;
  source.push_back(small);
  source.push_back(hostile::stored("kept-large.xml", text(20'000, 9)));
  source.push_back(hostile::stored("replaced.xml", text(50, 10)));

  LazyPackage pkg;
  ASSERT_TRUE(pkg.open(hostile::zip(source)));
  Package want;
  want.set("kept-small.xml", raw);
  want.set("kept-large.xml", text(20'000, 9));
  auto set = [&](const std::string& name, const std::string& bytes) {
    pkg.set(name, bytes);
    want.set(name, bytes);
  };
  auto streamed = [&](const std::string& name, const std::string& lead, const std::string& rest) {
    ASSERT_TRUE(pkg.setStreamed(
        name,
        [&](const LazyPackage::Put& put) {
          return put(rest.substr(0, rest.size() / 2)) && put(rest.substr(rest.size() / 2));
        },
        [&](const LazyPackage::Put& put) { return put(lead); }));
    want.set(name, lead + rest);
  };
  set("replaced.xml", text(4000, 11));
  streamed("xl/worksheets/sheet1.xml", text(300, 12), text(90'000, 13));
  set("new-small.xml", text(200, 14));
  streamed("xl/worksheets/sheet2.xml", "", text(3000, 15));
  set("new-large.xml", text(9000, 16));

  const std::optional<std::string> zip = pkg.write("replaced.xml");
  ASSERT_TRUE(zip);
  const std::map<std::string, int> m = methods(*zip);
  EXPECT_EQ(m.at("kept-small.xml"), 8);
  EXPECT_EQ(m.at("kept-large.xml"), 0);
  EXPECT_EQ(m.at("replaced.xml"), 8);
  EXPECT_EQ(m.at("new-small.xml"), 0);
  EXPECT_EQ(m.at("new-large.xml"), 8);
  EXPECT_EQ(m.at("xl/worksheets/sheet1.xml"), 8);
  expectReadsBack(*zip, want);
}

// The deflated bytes of an entry, as the central directory places them.
std::string entryData(const std::string& zip, const std::string& want) {
  std::string data;
  eachDirectoryRecord(zip, [&](std::string_view name, std::size_t at) {
    if (name != want) return true;
    const auto local = static_cast<std::size_t>(le(zip, at + 42, 4));
    const std::size_t from = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
    data = zip.substr(from, static_cast<std::size_t>(le(zip, at + 20, 4)));
    return false;
  });
  return data;
}

// A part of more than 8 MB is deflated by the fast deflate: every way into
// the package (set, streamed in pieces, streamed with a lead that is a
// stream of its own, small or large) reads back byte for byte, as the
// same bytes however its text came; a smaller
// part, given in whatever pieces, still comes out as zlib deflates it at
// level 6.
TEST(WrittenPackages, APartOfMoreThan8MbIsDeflatedFastAndReadsBack) {
  const std::string medium = text(300'000, 17), large = text((8u << 20) + 4096, 18);
  const std::string lead = text((8u << 20) + 100, 19), smallLead = text(5000, 20);
  auto inPieces = [](const std::string& t, std::size_t piece) {
    return [&t, piece](const LazyPackage::Put& put) {
      for (std::size_t at = 0; at < t.size(); at += piece)
        if (!put(std::string_view(t).substr(at, piece))) return false;
      return true;
    };
  };
  LazyPackage pkg;
  ASSERT_TRUE(pkg.open(hostile::zip({hostile::stored("a.xml", "<a/>")})));
  Package want;
  want.set("a.xml", "<a/>");
  pkg.set("set-large.xml", large);
  want.set("set-large.xml", large);
  ASSERT_TRUE(pkg.setStreamed("medium.xml", inPieces(medium, 1000)));
  want.set("medium.xml", medium);
  // Small pieces and large ones in turn.
  ASSERT_TRUE(pkg.setStreamed("large.xml", [&](const LazyPackage::Put& put) {
    for (std::size_t at = 0, i = 0; at < large.size(); at += i++ % 2 ? 70'000 : 3000)
      if (!put(std::string_view(large).substr(at, i % 2 ? 70'000 : 3000))) return false;
    return true;
  }));
  want.set("large.xml", large);
  ASSERT_TRUE(pkg.setStreamed("lead.xml", inPieces(large, 1 << 20), inPieces(lead, 1 << 20)));
  want.set("lead.xml", lead + large);
  ASSERT_TRUE(pkg.setStreamed("small-lead.xml", inPieces(large, 4096), inPieces(smallLead, 999)));
  want.set("small-lead.xml", smallLead + large);
  ASSERT_TRUE(pkg.setStreamed("large-lead.xml", inPieces(medium, 4096), inPieces(lead, 1 << 20)));
  want.set("large-lead.xml", lead + medium);
  const std::optional<std::string> zip = pkg.write("a.xml");
  ASSERT_TRUE(zip);
  for (const auto& [name, method] : methods(*zip)) {
    if (name != "a.xml") {
      EXPECT_EQ(method, 8) << name;
    }
  }
  EXPECT_TRUE(entryData(*zip, "medium.xml") == hostile::deflated(medium));
  EXPECT_LT(entryData(*zip, "large.xml").size(), large.size() / 4);
  // Deflated in slices of a fixed size, however the text came and however
  // many threads deflated them: the same bytes.
  EXPECT_TRUE(entryData(*zip, "large.xml") == entryData(*zip, "set-large.xml"));
  expectReadsBack(*zip, want);
}

// A part streamed comes out deflated as the same text set whole does, and
// reads back, the second time as the first and as on a thread that never
// deflated it; a text that differs by one byte is deflated anew.
TEST(WrittenPackages, AStreamedPartComesOutAsTheSamePartSetWhole) {
  auto written = [](const std::string& t, bool streamed) {
    LazyPackage pkg;
    if (streamed) {
      EXPECT_TRUE(pkg.setStreamed("s.xml", [&](const LazyPackage::Put& put) {
        for (std::size_t at = 0; at < t.size(); at += 777)
          if (!put(std::string_view(t).substr(at, 777))) return false;
        return true;
      }));
    } else {
      pkg.set("s.xml", t);
    }
    const std::optional<std::string> zip = pkg.write("s.xml");
    Package back;  // its size and CRC-32 as the directory declares
    EXPECT_TRUE(zip && readPackage(*zip, back) && back.find("s.xml") && *back.find("s.xml") == t);
    return entryData(zip.value_or(""), "s.xml");
  };
  const std::string t = text(50'000, 22);
  std::string changed = t;
  changed[t.size() / 2] = changed[t.size() / 2] == 'c' ? 'd' : 'c';
  std::string fresh;
  std::thread([&] { fresh = written(t, true); }).join();
  const std::string whole = hostile::deflated(t);
  EXPECT_TRUE(fresh == whole);
  EXPECT_TRUE(written(t, true) == whole);
  EXPECT_TRUE(written(t, false) == whole);
  EXPECT_TRUE(written(changed, true) == hostile::deflated(changed));
  EXPECT_TRUE(written(t, true) == whole);
}

// A part of more than 128 MB, deflated as it comes, inflates to what was
// given.
TEST(WrittenPackages, AVeryLargeStreamedPartInflatesToWhatWasGiven) {
  const std::string block = text(1u << 20, 21);
  constexpr int kBlocks = 130;
  LazyPackage pkg;
  ASSERT_TRUE(pkg.setStreamed("huge.xml", [&](const LazyPackage::Put& put) {
    for (int i = 0; i < kBlocks; ++i)
      if (!put(block) || !put(std::to_string(i))) return false;
    return true;
  }));
  const std::optional<std::string> zip = pkg.write("huge.xml");
  ASSERT_TRUE(zip);
  const std::string data = entryData(*zip, "huge.xml");
  ASSERT_FALSE(data.empty());
  // Inflated a piece at a time, checked against the text given.
  z_stream z{};
  ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out(1u << 16, '\0'), given;
  std::size_t at = 0, checked = 0;
  int i = 0, r = Z_OK;
  bool same = true;
  while (r == Z_OK && same) {
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    r = inflate(&z, Z_NO_FLUSH);
    for (std::size_t k = 0; k < out.size() - z.avail_out && same; ++k, ++checked) {
      if (at == given.size()) {
        given = i < kBlocks ? block + std::to_string(i++) : std::string();
        at = 0;
      }
      same = at < given.size() && out[k] == given[at++];
    }
  }
  inflateEnd(&z);
  EXPECT_EQ(r, Z_STREAM_END);
  EXPECT_TRUE(same) << "at " << checked;
  EXPECT_EQ(checked, kBlocks * block.size() + 10 + 90 * 2 + 30 * 3);
  EXPECT_TRUE(at == given.size() && i == kBlocks);
}

// An entry read whole from a package is what its directory says it is, or
// the package is damaged: stored and deflated entries whose CRC-32 or
// declared size is off, whose deflated bytes end early, or that run on
// past their stream; the honest ones (sizes at and around the reader's
// 32 KB output and 64 KB input steps) read back byte for byte.
TEST(ReadPackages, AnEntryThatIsNotWhatItsDirectorySaysIsDamaged) {
  using hostile::Entry;
  auto entry = [](const std::string& text, bool deflate) {
    Entry e = hostile::stored("xl/part.xml", text);
    if (deflate) {
      e.data = hostile::deflated(text);
      e.method = 8;
    }
    return e;
  };
  for (std::size_t n : {0, 1, 32767, 32768, 32769, 65536, 200'000}) {
    for (bool deflate : {false, true}) {
      const std::string t = n > 100'000 ? noise(n) : text(n, 3);
      Package p;
      ASSERT_TRUE(readPackage(hostile::zip({entry(t, deflate)}), p)) << n << deflate;
      ASSERT_NE(p.find("xl/part.xml"), nullptr);
      EXPECT_TRUE(*p.find("xl/part.xml") == t) << n << deflate;
    }
  }
  const std::string t = text(100'000, 5);
  struct Case {
    const char* what;
    bool deflate;
    std::function<void(Entry&)> spoil;
  };
  const Case cases[] = {
      {"stored, CRC-32 off", false, [](Entry& e) { e.crc ^= 1; }},
      {"deflated, CRC-32 off", true, [](Entry& e) { e.crc ^= 0x80000000u; }},
      {"stored, declared a byte short", false, [](Entry& e) { --e.size; }},
      {"deflated, declared a byte short", true, [](Entry& e) { --e.size; }},
      {"deflated, declared a byte long", true, [](Entry& e) { ++e.size; }},
      {"deflated, stream cut short", true, [](Entry& e) { e.data.resize(e.data.size() / 2); }},
      {"deflated, last byte gone", true, [](Entry& e) { e.data.pop_back(); }},
      {"deflated, bytes spoiled", true, [](Entry& e) { e.data[e.data.size() / 3] ^= 0x55; }},
  };
  // The honest entry read first, by either reader: a spoiled one of the
  // same deflated bytes is damaged all the same, though its text is known
  // by then.
  Package honest;
  ASSERT_TRUE(readPackage(hostile::zip({entry(t, true)}), honest));
  LazyPackage lazyHonest;
  ASSERT_TRUE(lazyHonest.open(hostile::zip({entry(t, true)})));
  ASSERT_NE(lazyHonest.find("xl/part.xml"), nullptr);
  EXPECT_TRUE(*lazyHonest.find("xl/part.xml") == t);
  for (const Case& c : cases) {
    Entry e = entry(t, c.deflate);
    c.spoil(e);
    Package p;
    PackageCheck check = PackageCheck::Ok;
    const std::string zip = hostile::zip({hostile::stored("a.xml", "a"), e});
    EXPECT_FALSE(readPackage(zip, p, &check)) << c.what;
    EXPECT_EQ(check, PackageCheck::Damaged) << c.what;
    EXPECT_TRUE(p.parts.empty()) << c.what;
    LazyPackage lazy;
    if (lazy.open(zip)) {
      EXPECT_EQ(lazy.find("xl/part.xml"), nullptr) << c.what;
    }
  }
}

// A deflated part of more than 8 MB read from its start is inflated ahead
// on a thread of its own: read in steps that are not its blocks (read and
// appendTo in turn), it gives its text whole, once; read again from
// offsets, it starts from the checkpoints that thread made and gives the
// text from there; a reader that stops early ends the thread; cut short
// or spoiled, it is unreadable, not a text, and appendTo then leaves what
// it was given as it was.
TEST(LazyPackages, ALargePartReadAheadGivesItsTextWholeAndFromItsCheckpoints) {
  std::string part = text(20u << 20, 7);
  part += noise(3u << 20);  // deflated bytes of more than one step read
  part += text(7u << 20, 9);
  hostile::Entry e = hostile::stored("xl/worksheets/sheet1.xml", part);
  e.data = hostile::deflated(part);
  e.method = 8;
  auto readFrom = [](LazyPackage& pkg, std::uint64_t from, std::size_t n, std::size_t step,
                     bool appendFirst = false) -> std::optional<std::string> {
    const std::unique_ptr<LazyPackage::Stream> s = pkg.stream("xl/worksheets/sheet1.xml", from);
    if (!s) return std::nullopt;
    std::string out;
    bool appending = appendFirst;
    for (std::string buf(step, '\0'); out.size() < n; appending = !appending) {
      const std::size_t had = out.size(), want = std::min(step, n - out.size());
      const long r = appending ? s->appendTo(out, want) : s->read(buf.data(), want);
      if (r < 0) {
        EXPECT_EQ(out.size(), had);
        return std::nullopt;
      }
      if (r == 0) break;
      if (appending) EXPECT_EQ(out.size(), had + static_cast<std::size_t>(r));
      else out.append(buf, 0, static_cast<std::size_t>(r));
    }
    return out;
  };
  LazyPackage pkg;
  ASSERT_TRUE(pkg.open(hostile::zip({e})));
  EXPECT_TRUE(readFrom(pkg, 0, 100, 7) == part.substr(0, 100));  // stopped early
  const std::uint64_t early = pkg.inflatedBytes();
  const std::optional<std::string> whole = readFrom(pkg, 0, part.size() + 1, 70'001);
  ASSERT_TRUE(whole);
  EXPECT_TRUE(*whole == part);
  EXPECT_EQ(pkg.inflatedBytes() - early, part.size());
  for (std::uint64_t from : {1'500'000ull, 9'999'999ull, 21'000'000ull, part.size() - 10ull}) {
    const std::uint64_t before = pkg.inflatedBytes();
    EXPECT_TRUE(readFrom(pkg, from, 300'000, 4096) == part.substr(static_cast<std::size_t>(from), 300'000)) << from;
    EXPECT_LT(pkg.inflatedBytes() - before, 2'000'000u) << from;  // from a checkpoint, not the start
  }
  for (bool cut : {true, false}) {
    hostile::Entry bad = e;
    if (cut) bad.data.resize(bad.data.size() * 2 / 3);
    else bad.data[bad.data.size() / 2] ^= 0x55;
    for (bool appendFirst : {false, true}) {
      LazyPackage spoiled;
      ASSERT_TRUE(spoiled.open(hostile::zip({bad})));
      EXPECT_FALSE(readFrom(spoiled, 0, part.size() + 1, part.size() + 1, appendFirst)) << cut;
      EXPECT_FALSE(readFrom(spoiled, 0, part.size() + 1, 65'536, appendFirst)) << cut;
    }
  }
}

// The names stamp changes with the set of part names (a part added or
// removed, the package cleared or opened again) and with nothing else, and
// two packages never share one: where it is what it was, contains() gives
// what it gave.
TEST(LazyPackages, TheNamesStampChangesWithTheSetOfPartsAlone) {
  LazyPackage pkg;
  std::uint64_t stamp = pkg.namesStamp();
  auto changed = [&] {
    const bool moved = pkg.namesStamp() != stamp;
    stamp = pkg.namesStamp();
    return moved;
  };
  ASSERT_TRUE(pkg.open(hostile::zip({hostile::stored("a.xml", text(100, 1))})));
  EXPECT_TRUE(changed());
  ASSERT_NE(pkg.find("A.XML"), nullptr);
  std::string out;
  EXPECT_TRUE(pkg.read("a.xml", out));
  pkg.set("a.xml", "<a/>");  // a part there already: its bytes change, not the names
  EXPECT_FALSE(changed());
  pkg.set("b.xml", "<b/>");
  EXPECT_TRUE(changed());
  ASSERT_TRUE(pkg.setStreamed("b.xml", [](const LazyPackage::Put& put) { return put("<b>x</b>"); }));
  EXPECT_FALSE(changed());
  ASSERT_TRUE(pkg.setStreamed("c.xml", [](const LazyPackage::Put& put) { return put("<c/>"); }));
  EXPECT_TRUE(changed());
  EXPECT_FALSE(pkg.remove("missing.xml"));
  EXPECT_FALSE(changed());
  EXPECT_TRUE(pkg.remove("B.xml"));
  EXPECT_TRUE(changed());
  EXPECT_FALSE(pkg.contains("b.xml"));
  pkg.clear();
  EXPECT_TRUE(changed());

  LazyPackage other;
  EXPECT_NE(other.namesStamp(), pkg.namesStamp());
}

// Names compare as equal but for the case of ASCII letters only, as part
// names do.
TEST(PartNames, NamesAreTheSameButForTheCaseOfAsciiLetters) {
  EXPECT_TRUE(sameName("XL/Worksheets/Sheet1.xml", "xl/worksheets/sheet1.XML"));
  EXPECT_TRUE(sameName("", ""));
  EXPECT_FALSE(sameName("xl/a.xml", "xl/a.xm"));
  EXPECT_FALSE(sameName("@[", "`{"));  // differ in the case bit, but are no letters
  EXPECT_FALSE(sameName("数据", "数据x"));
  EXPECT_FALSE(sameName("\xC3\x84", "\xC3\xA4"));  // Ä and ä: not ASCII
  EXPECT_TRUE(sameName("\xC3\x84", "\xC3\x84"));
}

}  // namespace
