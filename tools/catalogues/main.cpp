// Writes the drawing script of the catalogue pictures from the row data of
// the catalogues (data/catalogues/*.tsv): the heading strips, the row
// marker and the five table pictures, drawn afterwards by aridex_pictures.
//
//   aridex_catalogue_pictures <data folder> <script>
//
// A table picture places every line in a band of its own around the
// marker's Top: the boundary between two lines lies halfway between the
// lower edge of the upper marker and the upper edge of the lower one; a
// section band stands directly above the line it heads. Rules are one pixel
// wide and black; cells that several lines share (group, layers, sketch,
// wall thickness, material, a material name) are merged.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

std::vector<Fields> readRows(const std::string& file) {
  std::vector<Fields> out;
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    std::exit(1);
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Fields f;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    out.push_back(std::move(f));
  }
  return out;
}

std::string field(const Fields& f, std::size_t i) { return i < f.size() && f[i] != "-" ? f[i] : std::string(); }

// The script being written.
struct Script {
  std::ostringstream out;
  // Table pictures are JPEG (a tall picture decodes several times faster
  // than as PNG); the small heads and the marker stay PNG.
  void picture(const std::string& file, int w, int h) {
    const bool jpeg = file.size() > 4 && file.substr(file.size() - 4) == ".jpg";
    out << "\npicture pictures/" << file << " " << w << " " << h << (jpeg ? " jpeg\n" : " png\n");
    rect(0, 0, w, h, "#ffffff");
  }
  void rect(int x, int y, int w, int h, const char* fill) {
    out << "rect " << x << " " << y << " " << w << " " << h << " " << fill << "\n";
  }
  void hrule(int x1, int x2, int y) { rect(x1, y, x2 - x1 + 1, 1, "#000000"); }
  void vrule(int x, int y1, int y2) { rect(x, y1, 1, y2 - y1 + 1, "#000000"); }
  void text(int x, int y, int w, int h, int size, const std::string& t, const char* colour = "#000000") {
    if (t.empty() || h <= 0) return;
    out << "text " << x << " " << y << " " << w << " " << h << " " << size << " " << colour << " center normal \""
        << t << "\"\n";
  }
  void para(int x, int y, int w, int h, int size, const std::string& t) {
    if (t.empty() || h <= 0) return;
    out << "para " << x << " " << y << " " << w << " " << h << " " << size << " #000000 \"" << t << "\"\n";
  }
};

// Characters of a UTF-8 text (a CJK character counts as one, as wide as the
// font size; other characters as half of it).
double textUnits(const std::string& t) {
  double n = 0;
  for (std::size_t i = 0; i < t.size();) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    n += len == 1 ? 0.55 : 1.0;
    i += static_cast<std::size_t>(len);
  }
  return n;
}

// The largest font size (7 to 12 px) at which the text wraps into the box.
int fitSize(const std::string& t, int w, int h) {
  for (int size = 12; size > 7; --size) {
    const double perLine = std::max(1.0, std::floor((w - 4) / static_cast<double>(size)));
    const double lines = std::ceil(textUnits(t) / perLine) + 0.4;
    if (lines * size * 1.45 <= h) return size;
  }
  return 7;
}

// One line of a table picture with its band and the texts of its cells.
struct Line {
  double marker = 0;  // marker top in pixels
  int y0 = 0, y1 = 0;  // band rows y0 .. y1 - 1
  std::vector<std::string> cells;  // one text per column
  std::vector<std::string> keys;   // lines with equal keys share the cell
};
struct Section {
  int y0 = 0, y1 = 0;
  std::string number, heading;
};

// Places the lines' bands around their markers and the sections above the
// lines they head; sectionsBefore[i] holds the headings above line i.
void placeBands(std::vector<Line>& lines, const std::vector<std::vector<Section>>& sectionsBefore, int sectionHeight,
                int height, std::vector<Section>& placed) {
  const int n = static_cast<int>(lines.size());
  for (int i = 0; i < n; ++i) {
    const std::vector<Section>& secs = sectionsBefore[static_cast<std::size_t>(i)];
    const int above = i == 0 ? 0 : static_cast<int>(std::floor(lines[i - 1].marker)) + 18;
    if (secs.empty()) {
      lines[i].y0 = i == 0 ? 0 : static_cast<int>(std::floor((lines[i - 1].marker + 17 + lines[i].marker) / 2));
    } else {
      lines[i].y0 = std::max(above + 1, static_cast<int>(std::floor(lines[i].marker)) - 1);
      int y = lines[i].y0;
      const int room = std::max(0, (y - above) / static_cast<int>(secs.size()));
      const int h = std::min(sectionHeight, room);
      for (auto it = secs.rbegin(); it != secs.rend(); ++it) {
        Section s = *it;
        s.y1 = y;
        s.y0 = y - h;
        y = s.y0;
        placed.push_back(s);
      }
      if (i > 0) lines[i - 1].y1 = y;
      if (i == 0 && y > 0) placed.back().y0 = 0;
    }
    if (i > 0 && secs.empty()) lines[i - 1].y1 = lines[i].y0;
  }
  if (n > 0) lines[n - 1].y1 = height;
}

// Draws the grid and the texts of a table picture.
void drawTable(Script& s, const std::vector<int>& xs, std::vector<Line>& lines, const std::vector<Section>& sections,
               int width, int height, int sketchColumn) {
  const std::size_t cols = xs.size() - 1;
  const int last = width - 1;
  // Merged cells: run of equal keys per column.
  for (std::size_t c = 0; c < cols; ++c) {
    std::size_t i = 0;
    while (i < lines.size()) {
      std::size_t j = i + 1;
      while (j < lines.size() && lines[j].keys[c] == lines[i].keys[c] && lines[j].y0 == lines[j - 1].y1) ++j;
      const int x0 = xs[c], x1 = std::min(xs[c + 1], last);
      const int y0 = lines[i].y0, y1 = lines[j - 1].y1;
      s.hrule(x0, x1, y0);
      if (static_cast<int>(c) == sketchColumn) {
        // A schematic section: one strip per layer, outside on the left.
        const std::string& layers = lines[i].cells[1];
        int n = 1;
        for (std::size_t k = 0; (k = layers.find("；", k)) != std::string::npos; k += 3) ++n;
        n = std::min(n, 9);
        const int top = y0 + 14, bottom = y1 - 12, left = x0 + 24, right = x1 - 24;
        if (bottom - top >= 10) {
          const int w = std::max(2, (right - left) / n);
          static const char* fills[] = {"#d9d9d9", "#f2f2f2", "#bfbfbf", "#e6e6e6", "#cccccc"};
          for (int k = 0; k < n; ++k) s.rect(left + k * w, top, w, bottom - top, fills[k % 5]);
          s.rect(left, top, 1, bottom - top, "#404040");
          s.rect(left + n * w, top, 1, bottom - top, "#404040");
          const int mid = (top + bottom) / 2 - 6;
          s.text(x0 + 2, mid, 20, 12, 10, "外");
          s.text(x1 - 22, mid, 20, 12, 10, "内");
          for (int k = 0; k < n; ++k) s.text(left + k * w, y0 + 2, w, 11, 8, std::to_string(k + 1), "#404040");
          s.rect(left, bottom + 4, n * w, 1, "#404040");
          s.text(left, bottom + 4, n * w, 8, 7, "δ", "#404040");
        }
      } else if (static_cast<int>(c) == 1 && xs.size() > 8) {
        const int h = y1 - y0 - 2;
        s.para(x0 + 3, y0 + 1, x1 - x0 - 5, h, fitSize(lines[i].cells[c], x1 - x0 - 5, h), lines[i].cells[c]);
      } else {
        const std::string& t = lines[i].cells[c];
        const int h = y1 - y0 - 1;
        const int size = std::min(12, std::max(7, h - 4));
        if (textUnits(t) * size > x1 - x0 - 6 && h >= 24) {
          s.para(x0 + 3, y0 + 1, x1 - x0 - 5, h, fitSize(t, x1 - x0 - 5, h), t);
        } else {
          s.text(x0 + 1, y0 + 1, x1 - x0 - 1, h, std::min(size, 11), t);
        }
      }
      i = j;
    }
  }
  for (const Section& sec : sections) {
    s.rect(0, sec.y0, width, sec.y1 - sec.y0, "#ffffff");
    s.hrule(0, last, sec.y0);
    if (sec.number.empty()) {
      s.text(0, sec.y0 + 1, width, sec.y1 - sec.y0 - 1, 12, sec.heading);
    } else {
      s.vrule(xs[1], sec.y0, sec.y1 - 1);
      s.vrule(xs[2], sec.y0, sec.y1 - 1);
      s.text(xs[0] + 1, sec.y0 + 1, xs[1] - xs[0] - 1, sec.y1 - sec.y0 - 1, 11, sec.number);
      s.text(xs[1] + 1, sec.y0 + 1, xs[2] - xs[1] - 1, sec.y1 - sec.y0 - 1, 11, sec.heading);
    }
  }
  // Column rules over the lines, the outer frame and the bottom rule.
  for (const Line& l : lines)
    for (std::size_t c = 0; c <= cols; ++c) s.vrule(std::min(xs[c], last), l.y0, l.y1 - 1);
  s.vrule(0, 0, height - 1);
  s.vrule(last, 0, height - 1);
  s.hrule(0, last, height - 1);
}

const std::vector<int> kConstructionColumns = {0, 77, 231, 375, 464, 553, 642, 731, 803, 875, 947, 1046, 1118};

// A wall or roof page: group rows, section rows and catalogue lines.
void constructionPage(Script& s, const std::string& dir, const std::string& file, const std::string& picture,
                      int height, int sectionHeight, int innerWallsFrom) {
  std::map<std::string, std::string> groups;
  std::vector<Fields> lineRows;
  std::map<std::string, std::vector<std::string>> sectionsAt;
  for (const Fields& f : readRows(dir + "/" + file)) {
    if (f[0] == "group") groups[f[1]] = f[2];
    else if (f[0] == "section") sectionsAt[f[1]].push_back(f[2]);
    else lineRows.push_back(f);
  }
  std::vector<Line> lines;
  std::vector<std::vector<Section>> before;
  const bool roof = file.rfind("roof", 0) == 0;
  for (const Fields& f : lineRows) {
    Line l;
    l.marker = std::stod(f[2]) / 15.0;
    std::string group, layers, delta, material, thick, k, fmt, type, h, r, mass, heat;
    if (roof) {
      // seq marker top construction slab material l K fmt type H R mass heat
      group = f[3], delta = field(f, 4), material = field(f, 5), thick = field(f, 6), k = f[7], fmt = f[8];
      type = f[9], h = f[10], r = field(f, 11), mass = field(f, 12), heat = field(f, 13);
      layers = groups[group];
    } else {
      // seq marker top group layers δ material l K fmt type H R mass heat
      group = f[3], layers = f[4].empty() ? groups[group] : f[4], delta = field(f, 5), material = field(f, 6);
      thick = field(f, 7), k = f[8], fmt = f[9], type = f[10], h = f[11], r = field(f, 12), mass = field(f, 13),
      heat = field(f, 14);
    }
    if (innerWallsFrom > 0 && std::stoi(group) >= innerWallsFrom) type.clear();
    // Printed K: as many decimals as the line's format.
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt == "0.000" ? "%.3f" : "%.2f", std::stod(k));
    const std::string groupKey = group + "|" + layers;
    l.cells = {group, layers, "", delta, material, thick, r, buf, mass, heat, h, type};
    l.keys = {group, groupKey, groupKey, groupKey + "|" + delta, groupKey + "|" + delta + "|" + material,
              "", "", "", "", "", "", ""};
    for (std::size_t c = 5; c < l.keys.size(); ++c) l.keys[c] = f[0];
    // A material cell that spans several wall thicknesses (the density notes).
    if (!material.empty() && material.rfind("p=", 0) == 0) l.keys[4] = groupKey + "|" + material;
    if (material.empty()) l.keys[4] = l.keys[3];
    std::vector<Section> secs;
    for (const std::string& heading : sectionsAt[f[0]]) secs.push_back({0, 0, "", heading});
    before.push_back(secs);
    lines.push_back(std::move(l));
  }
  std::vector<Section> placed;
  placeBands(lines, before, sectionHeight, height, placed);
  s.picture(picture, 1119, height);
  drawTable(s, kConstructionColumns, lines, placed, 1119, height, 2);
}

void materialPage(Script& s, const std::string& dir) {
  const std::vector<int> xs = {0, 72, 311, 383, 532, 681, 783, 902};
  std::vector<Line> lines;
  std::vector<std::vector<Section>> before;
  std::map<std::string, std::vector<Section>> sectionsAt;
  std::vector<Fields> rows;
  for (const Fields& f : readRows(dir + "/materials.tsv")) {
    if (f[0] == "section") sectionsAt[f[1]].push_back({0, 0, f[2], f[3]});
    else rows.push_back(f);
  }
  for (const Fields& f : rows) {
    // row marker top left name density conductivity storage heat permeability
    // [picture name] [picture density] [picture permeability] [section number]
    Line l;
    l.marker = std::stod(f[2]) / 15.0;
    auto shown = [&](std::size_t own, std::size_t picture) {
      const std::string p = picture < f.size() ? f[picture] : "";
      return p == "(空)" ? std::string() : p.empty() ? f[own] : p;
    };
    const std::string name = shown(4, 10);
    l.cells = {f.size() > 13 ? f[13] : "", name, shown(5, 11), f[6], f[7], f[8], shown(9, 12)};
    l.keys = {f[0], name, f[0], f[0], f[0], f[0], f[0]};
    before.push_back(sectionsAt[f[0]]);
    lines.push_back(std::move(l));
  }
  std::vector<Section> placed;
  placeBands(lines, before, 18, 2395, placed);
  s.picture("catalogue-materials.jpg", 903, 2395);
  drawTable(s, xs, lines, placed, 903, 2395, -1);
}

void headings(Script& s) {
  // Wall and roof pages: 1119 x 67, columns 5 and 6 under one head.
  s.picture("catalogue-heading.png", 1119, 67);
  const std::vector<int>& xs = kConstructionColumns;
  const char* heads[] = {"序号", "构造", "示意", "壁厚δ(mm)", "", "", "导热热阻(m*℃/W)", "传热系数W/m²*℃",
                         "质量(kg/m²)", "热容量kj/m²*℃", "蒸汽渗透阻(M²*h*pa/g)", "类型"};
  for (std::size_t c = 0; c + 1 < xs.size(); ++c) {
    // The rule between 材料 and 厚度 stands under the shared head only.
    if (c != 5) s.vrule(xs[c], 0, 66);
    if (c == 4 || c == 5) continue;
    const int w = xs[c + 1] - xs[c];
    if (textUnits(heads[c]) * 12 > w - 6) s.para(xs[c] + 4, 8, w - 6, 56, 11, heads[c]);
    else s.text(xs[c] + 1, 0, w - 1, 66, 12, heads[c]);
  }
  s.vrule(1118, 0, 66);
  s.hrule(xs[4], xs[6], 33);
  s.text(xs[4] + 1, 0, xs[6] - xs[4] - 1, 33, 12, "保温厚(mm) l");
  s.text(xs[4] + 1, 34, xs[5] - xs[4] - 1, 32, 12, "材料");
  s.vrule(xs[5], 34, 66);
  s.text(xs[5] + 1, 34, xs[6] - xs[5] - 1, 32, 12, "厚度");
  s.hrule(0, 1118, 0);
  s.hrule(0, 1118, 66);
  // The material page: 903 x 37, seven heads on two lines.
  s.picture("catalogue-material-heading.png", 903, 37);
  const std::vector<int> ms = {0, 72, 311, 383, 532, 681, 783, 902};
  const char* first[] = {"序号", "材料名称", "干密度", "导热系数", "蓄热系数(周期24h)", "比热容", "蒸汽渗透系数"};
  const char* second[] = {"", "", "(kg/m³)", "(W/(m*K))", "(W/(m²*K))", "(kj/(kg*k))", "(g/(m*h*pa))"};
  for (std::size_t c = 0; c < 7; ++c) {
    s.vrule(ms[c], 0, 36);
    const int w = ms[c + 1] - ms[c] - 1;
    if (second[c][0] == 0) {
      s.text(ms[c] + 1, 0, w, 36, 12, first[c]);
    } else {
      s.text(ms[c] + 1, 1, w, 17, 11, first[c]);
      s.text(ms[c] + 1, 18, w, 17, 10, second[c]);
    }
  }
  s.vrule(902, 0, 36);
  s.hrule(0, 902, 0);
  s.hrule(0, 902, 36);
  // The row marker: a green triangle pointing right on the white table.
  s.picture("catalogue-marker.png", 15, 17);
  s.out << "polygon #1fa83a #137a28 1 2 1 14 8.5 2 16\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: aridex_catalogue_pictures <data folder> <script>\n");
    return 2;
  }
  const std::string dir = argv[1];
  Script s;
  s.out << "# Drawn from the catalogue row data; written by aridex_catalogue_pictures.\n";
  headings(s);
  constructionPage(s, dir, "wall_page1.tsv", "catalogue-wall1.jpg", 5819, 26, 0);
  constructionPage(s, dir, "wall_page2.tsv", "catalogue-wall2.jpg", 2094, 26, 35);
  constructionPage(s, dir, "roof_page1.tsv", "catalogue-roof1.jpg", 3743, 26, 0);
  constructionPage(s, dir, "roof_page2.tsv", "catalogue-roof2.jpg", 2739, 26, 10);
  materialPage(s, dir);
  const std::string script = s.out.str();
  std::ifstream old(argv[2]);
  std::stringstream was;
  was << old.rdbuf();
  if (was.str() == script) return 0;
  std::ofstream out(argv[2]);
  out << script;
  return out ? 0 : 1;
}
