// The formula graph and the recalculation: which formula cells read which
// cells, the order to compute them in, and the cached values a save stores
// (none for a formula the evaluator cannot compute). The cached values a
// file brings are never trusted: whoever wrote it may have changed a cell
// without computing what reads it, so the first recalculation after an open
// computes every formula, and later ones what the changes since reach.
// Ranges over many formula cells read blocks of them, so that a running
// total costs no more edges than its rows; a range that grows down a
// column takes in only the rows beyond the one before it. Cell reads are
// bounded: the formulas a bound leaves over keep the values no change can
// have made stale, and lose the others.
#include "platform/spreadsheet/recalc.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/spreadsheet/formulas.h"
#include "platform/spreadsheet/refs.h"
#include "platform/spreadsheet/xml.h"

namespace platform::xlsx {

namespace detail {

// The formula cells of the live sheets with what each reads.
struct FormulaGraph {
  struct Node {
    Worksheet::Impl* sheet = nullptr;
    pugi::xml_node cell;
    int row = 0, col = 0;
    std::optional<std::string> text;
    bool opaque = false;  // never computed: a kind not evaluated, an unknown function or name, a missing sheet
    bool cyclic = false;  // in a reference cycle
  };
  struct Area {  // a rectangle of more than one cell a formula reads
    Worksheet::Impl* sheet;
    int r1, c1, r2, c2;
    int node;
  };
  std::vector<Node> nodes;
  // What reads what, by vertex: the formula cells first (at the positions
  // of their nodes), then blocks that stand for aligned runs of a
  // column's formula cells, each reading its two halves: a range over
  // many formula cells reads the few blocks it is made of.
  std::vector<std::vector<int>> reads, readBy;
  std::map<Worksheet::Impl*, std::map<int, std::vector<std::pair<int, int>>>>
      columns;  // sheet -> column -> (row, node), rows ascending
  std::map<std::tuple<Worksheet::Impl*, int, int>, std::vector<int>> readersOf;  // single cells read
  std::vector<Area> areas;
  std::vector<int> order;  // what a formula reads before it
  bool ordered = true;     // false: too large to order; everything is computed as it is read
  int find(Worksheet::Impl* sheet, int row, int col) const;
};

}  // namespace detail

using namespace detail;

namespace {

// The cached value a formula result is stored as: the cell type ("" for a
// number) and the text of <v>; no value when the formula cannot be
// evaluated.
struct StoredResult {
  bool present = false;
  std::string type, text;
};

StoredResult storedResult(const std::optional<FormulaValue>& r) {
  StoredResult out;
  if (!r) return out;
  out.present = true;
  if (r->isBool) {
    out.type = "b";
    out.text = r->truth ? "1" : "0";
    return out;
  }
  const Value& v = r->value;
  switch (v.type) {
    case Value::Type::Empty: out.text = "0"; break;
    case Value::Type::Number:
      if (std::isfinite(v.number)) {
        out.text = storedNumber(v.number);
      } else {
        out.type = "e";
        out.text = "#NUM!";
      }
      break;
    case Value::Type::Text:
      out.type = "str";
      out.text = escapeText(v.text);
      break;
    case Value::Type::Error:
      out.type = "e";
      out.text = v.text;
      break;
  }
  return out;
}

// Whether the cell already holds that result (a number that reads back the
// same counts as the same, however it is spelt).
bool holdsResult(Worksheet::Impl& s, pugi::xml_node c, const StoredResult& r) {
  auto v = c.child(s.n("v"));
  const std::string type = c.attribute("t").as_string();
  if (!r.present) return !v && type.empty();
  if (!v || type != r.type) return false;
  const std::string_view old = v.text().get();
  if (old == r.text) return true;
  double a = 0, b = 0;
  return r.type.empty() && readNumber(old, a) && readNumber(r.text, b) && a == b;
}

// Stores the result; true when the cell held another.
bool storeResult(Worksheet::Impl& s, pugi::xml_node c, const StoredResult& r) {
  if (holdsResult(s, c, r)) return false;
  while (auto v = c.child(s.n("v"))) c.remove_child(v);
  c.remove_attribute("t");
  if (r.present) {
    if (!r.type.empty()) c.append_attribute("t") = r.type.c_str();
    c.append_child(s.n("v")).text().set(r.text.c_str());
  }
  s.dirty = true;
  return true;
}

// The cell value a formula reads from a stored cell.
FormulaValue cellInput(Worksheet::Impl& s, pugi::xml_node c) {
  FormulaValue f;
  if (std::string_view(c.attribute("t").as_string()) == "b") {
    f.isBool = true;
    const std::string_view t = c.child(s.n("v")).text().get();
    f.truth = t == "1" || t == "true";
    return f;
  }
  f.value = readCell(s, c);
  return f;
}

}  // namespace

namespace {

// The live sheet a formula names; its own sheet for no name.
Worksheet::Impl* sheetNamed(const std::vector<Worksheet::Impl*>& live, Worksheet::Impl* own, std::string_view name) {
  if (name.empty()) return own;
  for (Worksheet::Impl* o : live)
    if (sameSheetName(o->name, name)) return o;
  return nullptr;
}

// The stored cells of a rectangle of a live sheet, row by row, built or
// streamed, until `fn` says false (then false, as where the rows cannot be
// read: a stream that breaks on the way gives no result). `spend` is asked
// before each cell of a row read, in the columns or not, and ends the
// visit when it says false.
bool eachStoredCell(Worksheet::Impl& o, int r1, int c1, int r2, int c2, const std::function<bool()>& spend,
                    const std::function<bool(int r, int col, pugi::xml_node c)>& fn) {
  auto row = [&](int r, pugi::xml_node node) {
    for (auto c : node.children(o.n("c"))) {
      if (!spend()) return false;
      const int cc = cellColumn(c);
      if (cc < c1 || cc > c2) continue;
      if (!fn(r, cc, c)) return false;
    }
    return true;
  };
  if (!o.loaded) {
    streamedCell(o, r1, c1);  // the view and its prefix, or the sheet built
    if (o.damaged) return false;
    if (!o.loaded)
      return !o.view || (o.view->visit(r1, r2, [&](long r, pugi::xml_node node) {
        return row(static_cast<int>(r), node);
      }) && !o.view->broken());
  }
  for (auto it = o.rows.lower_bound(r1); it != o.rows.end() && it->first <= r2; ++it)
    if (!row(it->first, it->second)) return false;
  return true;
}

// The workbook's defined names, each with the cells it stands for (none
// for one that stands for anything else), by the position of the sheet a
// local name belongs to (-1 for the workbook's own) and its name in lower
// case (names are alike whatever their case).
class DefinedNames {
 public:
  explicit DefinedNames(const FormulaBook& book) {
    const std::vector<const Worksheet::Impl*>& sheets = book.sheets;
    for (std::size_t i = 0; i < sheets.size(); ++i) position_[sheets[i]] = static_cast<int>(i);
    for (auto dn : book.definedNames.children(book.definedName)) {
      const int sheet = dn.attribute("localSheetId") ? dn.attribute("localSheetId").as_int(-2) : -1;
      if (sheet < -1) continue;
      names_[{sheet, Lower()(dn.attribute("name").as_string())}] = definedRange(dn.text().get());
    }
  }
  bool empty() const { return names_.empty(); }
  // A name as a formula of the sheet `own` reads it: a plain name is the
  // sheet's own before the workbook's; "Data!Rate" is the sheet Data's.
  std::optional<FormulaRange> find(const std::vector<Worksheet::Impl*>& live, Worksheet::Impl* own,
                                   std::string_view sheet, std::string_view name) const {
    Worksheet::Impl* o = sheetNamed(live, own, sheet);
    auto at = o ? position_.find(o) : position_.end();
    const std::string key = Lower()(name);
    if (at != position_.end())
      if (auto it = names_.find({at->second, key}); it != names_.end()) return it->second;
    if (!sheet.empty()) return std::nullopt;
    if (auto it = names_.find({-1, key}); it != names_.end()) return it->second;
    return std::nullopt;
  }

 private:
  std::map<const Worksheet::Impl*, int> position_;
  std::map<std::pair<int, std::string>, std::optional<FormulaRange>> names_;
};

// A shared formula group: the text of its first cell, and that cell.
struct SharedGroup {
  std::string text;
  int row = 0, col = 0;
};

// The formula text of a cell, a shared one moved to its cell; nullopt for
// kinds that are not evaluated (arrays, tables, a group without its first
// cell).
// The formula of a group moved to the cell (r, col) of the group.
std::string sharedText(const SharedGroup& group, int r, int col) {
  const int dr = r - group.row, dc = col - group.col;
  RefRewriter rw;
  rw.ref = [dr, dc](const std::optional<std::string>&, Ref& ref) {
    if (!ref.rowAbs) ref.row += dr;
    if (ref.col > 0 && !ref.colAbs) ref.col += dc;
    return ref.row >= 1 && ref.row <= kMaxRow && ref.col >= 0 && ref.col <= kMaxCol;
  };
  return rewriteRefs(group.text, rw);
}

std::optional<std::string> formulaText(Worksheet::Impl& o, pugi::xml_node c,
                                       const std::map<std::string, SharedGroup>& shared) {
  auto f = c.child(o.n("f"));
  const std::string_view kind = f.attribute("t").as_string();
  if (kind.empty() || kind == "normal") return std::string(f.text().get());
  if (kind != "shared") return std::nullopt;
  if (f.attribute("ref")) return std::string(f.text().get());
  auto it = shared.find(f.attribute("si").as_string());
  if (it == shared.end()) return std::nullopt;
  int r = 0, col = 0;
  parseCellRef(c.attribute("r").as_string(), r, col);
  return sharedText(it->second, r, col);
}

}  // namespace

int FormulaGraph::find(Worksheet::Impl* sheet, int row, int col) const {
  auto s = columns.find(sheet);
  if (s == columns.end()) return -1;
  auto c = s->second.find(col);
  if (c == s->second.end()) return -1;
  auto r = std::lower_bound(c->second.begin(), c->second.end(), std::make_pair(row, -1));
  return r != c->second.end() && r->first == row ? r->second : -1;
}

Recalculation::Recalculation() = default;
Recalculation::~Recalculation() = default;

void Recalculation::forgetFormulas() { graph.reset(); }

void Recalculation::sheetsChanged() {
  cellsChanged = valuesStale = recalcAll = true;
  graph.reset();
}

bool Recalculation::prepareSave(const std::function<void()>& recalculate) {
  if (!cellsChanged && recalcAll) {
    valuesRewritten = false;
    recalculate();
    cellsChanged = valuesRewritten;
  }
  if (cellsChanged && valuesStale) recalculate();
  return cellsChanged;
}

void Recalculation::buildGraph(const FormulaBook& book) {
  const std::vector<Worksheet::Impl*>& live = book.live;
  // Graphs with more edges than this in all are not ordered: their
  // formulas are computed as they are read, with a bounded depth.
  constexpr std::size_t kMaxEdges = 4'000'000;
  graph = std::make_unique<FormulaGraph>();
  FormulaGraph& g = *graph;
  for (Worksheet::Impl* o : live) {
    // The formula cells in order, and the shared groups they lead (all
    // known before any cell's text is taken).
    std::map<std::string, SharedGroup> shared;
    std::vector<std::pair<int, pugi::xml_node>> formulas;
    for (auto& [r, row] : o->rows)
      for (auto c : row.children(o->n("c")))
        if (auto f = c.child(o->n("f"))) {
          formulas.emplace_back(r, c);
          if (std::string_view(f.attribute("t").as_string()) == "shared" && f.attribute("ref")) {
            SharedGroup& grp = shared[f.attribute("si").as_string()];
            grp.text = f.text().get();
            parseCellRef(c.attribute("r").as_string(), grp.row, grp.col);
          }
        }
    auto& columns = g.columns[o];
    for (const auto& [r, c] : formulas) {
      FormulaGraph::Node n;
      n.sheet = o;
      n.cell = c;
      n.row = r;
      n.col = cellColumn(c);
      n.text = formulaText(*o, c, shared);
      columns[n.col].emplace_back(r, static_cast<int>(g.nodes.size()));
      g.nodes.push_back(std::move(n));
    }
  }
  const int count = static_cast<int>(g.nodes.size());
  g.reads.resize(static_cast<std::size_t>(count));
  g.readBy.resize(static_cast<std::size_t>(count));
  std::size_t edges = 0;
  auto link = [&](int from, int to) {
    g.reads[static_cast<std::size_t>(from)].push_back(to);
    g.readBy[static_cast<std::size_t>(to)].push_back(from);
    ++edges;
  };
  // The blocks of a column: at level L (from 1) block k stands for its
  // formula cells k * 2^L up to (k + 1) * 2^L, made when first read.
  std::map<const std::vector<std::pair<int, int>>*, std::vector<std::vector<int>>> blocks;
  auto block = [&](const std::vector<std::pair<int, int>>& cells, std::size_t level, std::size_t k, auto& self) -> int {
    if (level == 0) return cells[k].second;
    auto& levels = blocks[&cells];
    if (levels.size() <= level) levels.resize(level + 1);
    auto& at = levels[level];
    if (at.empty()) at.assign((cells.size() + (std::size_t{1} << level) - 1) >> level, -1);
    if (at[k] >= 0) return at[k];
    const int v = static_cast<int>(g.reads.size());
    g.reads.emplace_back();
    g.readBy.emplace_back();
    at[k] = v;
    link(v, self(cells, level - 1, 2 * k, self));
    if (((2 * k + 1) << (level - 1)) < cells.size()) link(v, self(cells, level - 1, 2 * k + 1, self));
    return v;
  };
  const DefinedNames names(book);
  for (int v = 0; v < count && g.ordered; ++v) {
    FormulaGraph::Node& n = g.nodes[static_cast<std::size_t>(v)];
    std::vector<FormulaRange> refs;
    if (!n.text ||
        !formulaReferences(*n.text, [&](const FormulaRange& r) { refs.push_back(r); },
                           names.empty() ? FormulaNames() : [&](std::string_view sheet, std::string_view name) {
                             return names.find(live, n.sheet, sheet, name);
                           })) {
      n.opaque = true;
      continue;
    }
    for (const FormulaRange& ref : refs) {
      Worksheet::Impl* sheet = sheetNamed(live, n.sheet, ref.sheet);
      if (!sheet) {  // a sheet that does not exist: never computed
        n.opaque = true;
        break;
      }
      if (ref.r1 == ref.r2 && ref.c1 == ref.c2) g.readersOf[{sheet, ref.r1, ref.c1}].push_back(v);
      else g.areas.push_back({sheet, ref.r1, ref.c1, ref.r2, ref.c2, v});
      const auto& columns = g.columns[sheet];
      for (auto col = columns.lower_bound(ref.c1); col != columns.end() && col->first <= ref.c2; ++col) {
        const auto& cells = col->second;
        std::size_t lo = static_cast<std::size_t>(
            std::lower_bound(cells.begin(), cells.end(), std::make_pair(ref.r1, -1)) - cells.begin());
        std::size_t hi = static_cast<std::size_t>(
            std::upper_bound(cells.begin(), cells.end(), std::make_pair(ref.r2, count)) - cells.begin());
        // The run of formula cells read, as the fewest aligned blocks.
        for (std::size_t level = 0; lo < hi; ++level, lo >>= 1, hi >>= 1) {
          if (lo & 1) link(v, block(cells, level, lo++, block));
          if (hi & 1) link(v, block(cells, level, --hi, block));
        }
      }
      if (edges > kMaxEdges) {
        g.ordered = false;
        break;
      }
    }
  }
  if (!g.ordered) {
    for (int v = 0; v < count; ++v) g.order.push_back(v);
    return;
  }
  // What a formula reads comes before it (strongly connected components,
  // found without recursion); the formula cells of a reference cycle are
  // marked (blocks only read downwards, so every cycle passes through
  // formula cells that read each other).
  const std::size_t vertices = g.reads.size();
  std::vector<int> index(vertices, -1), low(vertices, 0), stack;
  std::vector<char> onStack(vertices, 0);
  std::vector<std::pair<int, std::size_t>> calls;
  int counter = 0;
  auto enter = [&](int v) {
    index[static_cast<std::size_t>(v)] = low[static_cast<std::size_t>(v)] = counter++;
    stack.push_back(v);
    onStack[static_cast<std::size_t>(v)] = 1;
    calls.emplace_back(v, 0);
  };
  for (int root = 0; root < count; ++root) {
    if (index[static_cast<std::size_t>(root)] >= 0) continue;
    enter(root);
    while (!calls.empty()) {
      const int v = calls.back().first;
      const std::vector<int>& reads = g.reads[static_cast<std::size_t>(v)];
      if (calls.back().second < reads.size()) {
        const int w = reads[calls.back().second++];
        if (index[static_cast<std::size_t>(w)] < 0) enter(w);
        else if (onStack[static_cast<std::size_t>(w)])
          low[static_cast<std::size_t>(v)] = std::min(low[static_cast<std::size_t>(v)], index[static_cast<std::size_t>(w)]);
        continue;
      }
      calls.pop_back();
      if (!calls.empty()) {
        const int parent = calls.back().first;
        low[static_cast<std::size_t>(parent)] = std::min(low[static_cast<std::size_t>(parent)], low[static_cast<std::size_t>(v)]);
      }
      if (low[static_cast<std::size_t>(v)] != index[static_cast<std::size_t>(v)]) continue;
      std::size_t from = stack.size();
      while (stack[--from] != v) {
      }
      const bool cycle = stack.size() - from > 1 || std::count(reads.begin(), reads.end(), v) > 0;
      for (std::size_t k = from; k < stack.size(); ++k) {
        const int w = stack[k];
        onStack[static_cast<std::size_t>(w)] = 0;
        if (w >= count) continue;  // a block
        g.nodes[static_cast<std::size_t>(w)].cyclic = cycle;
        g.order.push_back(w);
      }
      stack.resize(from);
    }
  }
}

namespace {

using Changes = std::set<std::tuple<Worksheet::Impl*, int, int>>;

// Marks on the vertices, spread to what reads them.
class Marking {
 public:
  explicit Marking(const FormulaGraph& g) : g_(g) {}
  void mark(std::vector<char>& marks, int v) {
    if (v >= 0 && !marks[static_cast<std::size_t>(v)]) {
      marks[static_cast<std::size_t>(v)] = 1;
      queue_.push_back(v);
    }
  }
  void spread(std::vector<char>& marks) {
    while (!queue_.empty()) {
      const int v = queue_.back();
      queue_.pop_back();
      for (int d : g_.readBy[static_cast<std::size_t>(v)]) mark(marks, d);
    }
  }

 private:
  const FormulaGraph& g_;
  std::vector<int> queue_;
};

// What the changes since the last recalculation reach (ordered graphs
// only): the formula cells written, those that read a written cell, and
// what reads them in turn.
std::vector<char> reachedByChanges(const FormulaGraph& g, const Changes& changes, Marking& marking) {
  std::vector<char> reached(g.reads.size(), 0);
  if (g.ordered) {
    std::map<Worksheet::Impl*, std::map<int, std::set<int>>> changedAt;  // sheet -> column -> rows
    for (const auto& [sheet, r, c] : changes) {
      changedAt[sheet][c].insert(r);
      marking.mark(reached, g.find(sheet, r, c));
      if (auto it = g.readersOf.find({sheet, r, c}); it != g.readersOf.end())
        for (int v : it->second) marking.mark(reached, v);
    }
    for (const FormulaGraph::Area& a : g.areas) {
      auto sheet = changedAt.find(a.sheet);
      if (reached[static_cast<std::size_t>(a.node)] || sheet == changedAt.end()) continue;
      for (auto col = sheet->second.lower_bound(a.c1); col != sheet->second.end() && col->first <= a.c2; ++col)
        if (auto r = col->second.lower_bound(a.r1); r != col->second.end() && *r <= a.r2) {
          marking.mark(reached, a.node);
          break;
        }
    }
    marking.spread(reached);
  }
  return reached;
}

// The formulas to compute: every one at the first recalculation after an
// open (`all`, and while the graph cannot be ordered); otherwise those the
// changes reach, those that hold no value yet or can never be computed,
// and what reads those.
std::vector<char> formulasToCompute(const FormulaGraph& g, const std::vector<char>& reached, bool all,
                                    Marking& marking) {
  std::vector<char> dirty(g.reads.size(), 1);
  if (!all && g.ordered) {
    dirty = reached;
    for (std::size_t v = 0; v < g.nodes.size(); ++v) {
      const FormulaGraph::Node& n = g.nodes[v];
      if (n.opaque || n.cyclic || !hasCachedValue(*n.sheet, n.cell)) marking.mark(dirty, static_cast<int>(v));
    }
    marking.spread(dirty);
  }
  return dirty;
}

// Each formula to compute is computed once, after what it reads; one not
// to compute gives its stored value.
class Evaluation {
 public:
  Evaluation(const FormulaGraph& g, const FormulaBook& book, const DefinedNames& names, const std::vector<char>& dirty)
      : g_(g),
        live_(book.live),
        dirty_(dirty),
        result_(g.nodes.size()),
        state_(g.nodes.size(), 0),
        cutShort_(g.nodes.size(), 0) {
    cells_.nesting = &nesting_;
    cells_.dates1904 = book.dates1904;
    if (!names.empty())
      cells_.names = [this, &names](std::string_view sheet, std::string_view name) {
        return names.find(live_, current_, sheet, name);
      };
    cells_.cell = [this](std::string_view sheet, int r, int col) -> std::optional<FormulaValue> {
      Worksheet::Impl* o = sheetNamed(live_, current_, sheet);
      if (!o) return std::nullopt;
      return valueOf(*o, o->loaded ? findCell(*o, r, col, false) : streamedCell(*o, r, col), r, col);
    };
    cells_.each = [this](std::string_view sheet, int r1, int c1, int r2, int c2,
                         const std::function<void(const FormulaValue&)>& visit) {
      Worksheet::Impl* o = sheetNamed(live_, current_, sheet);
      return o && visitRange(*o, r1, c1, r2, c2, visit);
    };
    cells_.totals = [this](std::string_view sheet, int r1, int c1, int r2, int c2) {
      return totals(sheet, r1, c1, r2, c2);
    };
  }
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  // The result of the formula of vertex v, computed once.
  std::optional<FormulaValue> evaluate(int v) {
    const std::size_t k = static_cast<std::size_t>(v);
    if (state_[k] == 2) {
      if (cutShort_[k]) ++bounded_;
      return result_[k];
    }
    const FormulaGraph::Node& n = g_.nodes[k];
    if (n.opaque || n.cyclic) {  // never computed: a reference cycle, or what the evaluator lacks
      state_[k] = 2;
      return result_[k] = std::nullopt;
    }
    if (state_[k] == 1) return std::nullopt;                   // a cycle
    if (chain_ >= kMaxChain || nesting_ > kMaxChainNesting) {  // too deep
      ++bounded_;
      return std::nullopt;
    }
    state_[k] = 1;
    ++chain_;
    const long boundedBefore = bounded_;
    Worksheet::Impl* outer = std::exchange(current_, n.sheet);
    std::optional<FormulaValue> r = evaluateFormula(*n.text, cells_);
    current_ = outer;
    --chain_;
    state_[k] = 0;
    // A result that rests on a cut chain is not final: it stays open for
    // its own turn.
    if (r || chain_ == 0) {
      state_[k] = 2;
      result_[k] = r;
      cutShort_[k] = !r && bounded_ > boundedBefore;
    }
    return r;
  }
  // Done without a result because a bound was reached.
  bool cutShort(int v) const { return cutShort_[static_cast<std::size_t>(v)]; }

 private:
  // Formulas that refer to formulas, in a row, when not ordered, and the
  // levels of functions and parenthesized groups under way among them
  // when the next one is begun: a chain never runs the stack out.
  static constexpr int kMaxChain = 200, kMaxChainNesting = 256;

  std::optional<FormulaValue> valueOf(Worksheet::Impl& o, pugi::xml_node c, int r, int col) {
    if (--budget_ < 0) {
      ++bounded_;
      return std::nullopt;
    }
    if (!c) return FormulaValue{};
    if (!c.child(o.n("f"))) return cellInput(o, c);
    const int v = g_.find(&o, r, col);
    if (v < 0) return std::nullopt;
    if (!dirty_[static_cast<std::size_t>(v)] && hasCachedValue(o, c)) return cellInput(o, c);
    return evaluate(v);
  }

  // The stored cells of a rectangle, row by row; false where one cannot
  // be computed.
  bool visitRange(Worksheet::Impl& o, int r1, int c1, int r2, int c2,
                  const std::function<void(const FormulaValue&)>& visit) {
    auto spend = [this] {
      if (--budget_ >= 0) return true;
      ++bounded_;
      return false;
    };
    return eachStoredCell(o, r1, c1, r2, c2, spend, [&](int r, int cc, pugi::xml_node c) {
      std::optional<FormulaValue> v = valueOf(o, c, r, cc);
      if (v) visit(*v);
      return v.has_value();
    });
  }

  // The totals of ranges, by sheet, first row and columns, at each last
  // row they were taken to: a range that grows down a column (a running
  // total) takes in only the rows below the one before it. What a range
  // holds does not change while it is read: the formula cells in it are
  // computed before what reads it.
  std::optional<RangeTotals> totals(std::string_view sheet, int r1, int c1, int r2, int c2) {
    Worksheet::Impl* o = sheetNamed(live_, current_, sheet);
    if (!o) return std::nullopt;
    std::map<int, RangeTotals>& taken = totalsTaken_[{o, r1, c1, c2}];
    RangeTotals t;
    int from = r1;
    if (auto it = taken.upper_bound(r2); it != taken.begin()) {
      --it;
      if (it->first == r2) return it->second;
      t = it->second;
      from = it->first + 1;
    }
    if (!visitRange(*o, from, c1, r2, c2, [&t](const FormulaValue& f) { t.add(f); })) return std::nullopt;
    taken.emplace(r2, t);
    return t;
  }

  const FormulaGraph& g_;
  const std::vector<Worksheet::Impl*>& live_;
  const std::vector<char>& dirty_;
  std::vector<std::optional<FormulaValue>> result_;
  std::vector<char> state_;     // 0 open, 1 being computed, 2 done
  std::vector<char> cutShort_;  // done without a result because a bound was reached
  int chain_ = 0;
  // Cells read in all: a workbook of formulas over many large ranges stops
  // here; what is left is not computed.
  long budget_ = 4'000'000;
  long bounded_ = 0;  // reads a bound refused
  FormulaCells cells_;
  int nesting_ = 0;
  Worksheet::Impl* current_ = nullptr;
  std::map<std::tuple<Worksheet::Impl*, int, int, int>, std::map<int, RangeTotals>> totalsTaken_;
};

// What computing the formulas to compute left: the formulas a bound left
// without a result, those whose stored value changed, and whether any
// stored value changed.
struct Computed {
  std::vector<int> uncomputed, changedValues;
  bool rewritten = false;
};

Computed computeFormulas(const FormulaGraph& g, const FormulaBook& book, const DefinedNames& names,
                         const std::vector<char>& dirty) {
  Computed out;
  Evaluation evaluation(g, book, names, dirty);
  for (int v : g.order)
    if (dirty[static_cast<std::size_t>(v)]) {
      const FormulaGraph::Node& n = g.nodes[static_cast<std::size_t>(v)];
      const std::optional<FormulaValue> r = evaluation.evaluate(v);
      if (!r && evaluation.cutShort(v)) out.uncomputed.push_back(v);
      else if (storeResult(*n.sheet, n.cell, storedResult(r))) {
        out.rewritten = true;
        if (r) out.changedValues.push_back(v);
      }
    }
  return out;
}

// What a graph too large to know what reads what reaches after a bound, by
// sheets: a sheet is touched by a written cell or a changed value on it,
// and so is the sheet of each formula that reads a touched sheet.
void reachBySheets(const FormulaGraph& g, const FormulaBook& book, const DefinedNames& names, const Changes& changes,
                   const std::vector<int>& changedValues, std::vector<char>& reached) {
  const std::vector<Worksheet::Impl*>& live = book.live;
  const std::size_t count = g.nodes.size();
  std::set<Worksheet::Impl*> touched;
  for (const auto& change : changes) touched.insert(std::get<0>(change));
  for (int v : changedValues) touched.insert(g.nodes[static_cast<std::size_t>(v)].sheet);
  std::vector<std::vector<Worksheet::Impl*>> sheetsRead(count);
  for (std::size_t v = 0; v < count; ++v) {
    const FormulaGraph::Node& n = g.nodes[v];
    if (changes.count({n.sheet, n.row, n.col})) reached[v] = 1;
    if (!n.text) continue;
    formulaReferences(
        *n.text,
        [&](const FormulaRange& r) {
          if (Worksheet::Impl* o = sheetNamed(live, n.sheet, r.sheet)) sheetsRead[v].push_back(o);
        },
        names.empty()
            ? FormulaNames()
            : [&](std::string_view sheet, std::string_view name) { return names.find(live, n.sheet, sheet, name); });
  }
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t v = 0; v < count; ++v) {
      if (reached[v]) continue;
      const auto& read = sheetsRead[v];
      if (std::none_of(read.begin(), read.end(), [&](Worksheet::Impl* o) { return touched.count(o) > 0; })) continue;
      reached[v] = 1;
      grew = touched.insert(g.nodes[v].sheet).second || grew;
    }
  }
}

// The formulas a bound left without a result that `reached` marks lose
// their value; true when a cell held one.
bool dropReached(const FormulaGraph& g, const std::vector<int>& uncomputed, const std::vector<char>& reached) {
  bool rewritten = false;
  for (int v : uncomputed)
    if (reached[static_cast<std::size_t>(v)]) {
      const FormulaGraph::Node& n = g.nodes[static_cast<std::size_t>(v)];
      if (storeResult(*n.sheet, n.cell, StoredResult{})) rewritten = true;
    }
  return rewritten;
}

}  // namespace

bool Recalculation::run(const FormulaBook& book) {
  valuesStale = false;
  if (!graph) buildGraph(book);
  FormulaGraph& g = *graph;
  const Changes changes = std::move(changedCells);
  changedCells.clear();

  Marking marking(g);
  std::vector<char> reached = reachedByChanges(g, changes, marking);
  const std::vector<char> dirty = formulasToCompute(g, reached, recalcAll, marking);
  recalcAll = false;

  const DefinedNames names(book);
  const Computed computed = computeFormulas(g, book, names, dirty);
  if (computed.rewritten) valuesRewritten = true;
  if (computed.uncomputed.empty()) return false;

  // A bound left formulas without a result. Those that the changes reach,
  // or the values this recalculation changed, would now keep a stale value:
  // they lose it, as a formula that cannot be computed does. The others
  // keep the value the file gave them, which nothing written since has
  // changed; the file is marked for a full recalculation by its reader,
  // and the next recalculation tries every formula again.
  if (g.ordered) {
    for (int v : computed.changedValues) marking.mark(reached, v);
    marking.spread(reached);
  } else {
    reachBySheets(g, book, names, changes, computed.changedValues, reached);
  }
  if (dropReached(g, computed.uncomputed, reached)) valuesRewritten = true;
  recalcAll = true;
  return true;
}

namespace {

// The value of one formula cell as the cells stand, computing the formula
// cells it reads first, and theirs in turn: the precedents are found by the
// references their formulas hold (both branches of IF), ordered so that
// what a formula reads comes before it (strongly connected components, a
// reference cycle leaving its cells without a value, as a recalculation
// finds them), and computed once each. The values the file holds for them
// are not trusted, as at the first recalculation after an open. Sheets not
// built are read as streams, the rows a formula reads and no others.
class Precedents {
 public:
  explicit Precedents(const FormulaBook& book) : live_(book.live), names_(book) {
    cells_.dates1904 = book.dates1904;
    if (!names_.empty())
      cells_.names = [this](std::string_view sheet, std::string_view name) {
        return names_.find(live_, current_, sheet, name);
      };
    cells_.cell = [this](std::string_view sheet, int r, int col) -> std::optional<FormulaValue> {
      Worksheet::Impl* o = sheetNamed(live_, current_, sheet);
      if (!o || !spend()) return std::nullopt;
      return valueOf(*o, r, col, cellAt(*o, r, col));
    };
    cells_.each = [this](std::string_view sheet, int r1, int c1, int r2, int c2,
                         const std::function<void(const FormulaValue&)>& visit) {
      Worksheet::Impl* o = sheetNamed(live_, current_, sheet);
      bool ok = true;
      return o &&
             eachCell(*o, r1, c1, r2, c2,
                      [&](int r, int col, pugi::xml_node c) {
                        std::optional<FormulaValue> v = valueOf(*o, r, col, c);
                        if (v) visit(*v);
                        return ok = v.has_value();
                      }) &&
             ok;
    };
  }

  std::optional<FormulaValue> compute(Worksheet::Impl& sheet, int row, int col) {
    const pugi::xml_node c = cellAt(sheet, row, col);
    if (!c.child(sheet.n("f"))) return std::nullopt;
    const int root = node(sheet, row, col, formulaOf(sheet, c, row, col));
    order(root);
    if (bounded_) return std::nullopt;
    return nodes_[static_cast<std::size_t>(root)].result;
  }

 private:
  struct Node {
    Worksheet::Impl* sheet = nullptr;
    int row = 0, col = 0;
    std::optional<std::string> text;  // none: a kind not evaluated
    std::vector<int> reads;
    int index = -1, low = 0;
    bool onStack = false, done = false;
    std::optional<FormulaValue> result;
  };
  // A formula cell as found in a row: its own text, or the group it takes
  // its formula from (resolved once the row is let go).
  struct Found {
    int row = 0, col = 0;
    std::optional<std::string> text;
    std::string group;  // the si of a shared cell without the group's text
  };
  // The groups of shared formulas of a sheet, from the rows read so far.
  struct Groups {
    std::map<std::string, SharedGroup> bySi;
    int readTo = 0;
  };

  bool spend() {
    if (--budget_ >= 0) return true;
    bounded_ = true;
    return false;
  }

  pugi::xml_node cellAt(Worksheet::Impl& o, int r, int col) {
    return o.loaded ? findCell(o, r, col, false) : streamedCell(o, r, col);
  }

  // The cells of a rectangle, each counted as a cell read.
  bool eachCell(Worksheet::Impl& o, int r1, int c1, int r2, int c2,
                const std::function<bool(int r, int col, pugi::xml_node c)>& fn) {
    return eachStoredCell(
        o, r1, c1, r2, c2, [this] { return spend(); }, fn);
  }

  static Found found(Worksheet::Impl& o, pugi::xml_node c, int r, int col) {
    Found out{r, col, std::nullopt, {}};
    auto f = c.child(o.n("f"));
    const std::string_view kind = f.attribute("t").as_string();
    if (kind.empty() || kind == "normal" || (kind == "shared" && f.attribute("ref")))
      out.text = std::string(f.text().get());
    else if (kind == "shared") out.group = f.attribute("si").as_string();
    return out;
  }

  // The formula of a cell found, a shared one moved from its group's
  // first cell (looked for in the rows up to the cell's own).
  std::optional<std::string> text(Worksheet::Impl& o, const Found& f) {
    if (f.text || f.group.empty()) return f.text;
    Groups& g = groups_[&o];
    if (g.bySi.find(f.group) == g.bySi.end() && g.readTo < f.row) {
      // Read as the formula of the cell is, not counted as cells read.
      std::vector<std::pair<std::string, SharedGroup>> seen;
      eachStoredCell(
          o, g.readTo + 1, 1, f.row, kMaxCol, [] { return true; },
          [&](int r, int col, pugi::xml_node c) {
            auto fe = c.child(o.n("f"));
            if (fe && fe.attribute("ref") && std::string_view(fe.attribute("t").as_string()) == "shared")
              seen.push_back({fe.attribute("si").as_string(), SharedGroup{fe.text().get(), r, col}});
            return true;
          });
      g.readTo = f.row;
      for (auto& [si, group] : seen) g.bySi.emplace(si, std::move(group));
    }
    auto it = g.bySi.find(f.group);
    if (it == g.bySi.end()) return std::nullopt;
    return sharedText(it->second, f.row, f.col);
  }

  std::optional<std::string> formulaOf(Worksheet::Impl& o, pugi::xml_node c, int r, int col) {
    return text(o, found(o, c, r, col));
  }

  int node(Worksheet::Impl& o, int r, int col, std::optional<std::string> text) {
    auto [it, fresh] = at_.emplace(std::make_tuple(&o, r, col), static_cast<int>(nodes_.size()));
    if (fresh) {
      Node n;
      n.sheet = &o;
      n.row = r;
      n.col = col;
      n.text = std::move(text);
      nodes_.push_back(std::move(n));
    }
    return it->second;
  }

  // The formula cells node v reads; a formula that cannot be evaluated
  // loses its text.
  void findReads(int v) {
    Worksheet::Impl* own = nodes_[static_cast<std::size_t>(v)].sheet;
    if (!nodes_[static_cast<std::size_t>(v)].text) return;
    std::vector<FormulaRange> refs;
    const bool known = formulaReferences(
        *nodes_[static_cast<std::size_t>(v)].text, [&](const FormulaRange& r) { refs.push_back(r); },
        names_.empty()
            ? FormulaNames()
            : [&](std::string_view sheet, std::string_view name) { return names_.find(live_, own, sheet, name); });
    std::vector<int> reads;
    for (const FormulaRange& ref : refs) {
      Worksheet::Impl* o = known ? sheetNamed(live_, own, ref.sheet) : nullptr;
      if (!o) {  // never computed: what the evaluator lacks, or a sheet that does not exist
        nodes_[static_cast<std::size_t>(v)].text.reset();
        return;
      }
      std::vector<Found> cells;
      if (ref.r1 == ref.r2 && ref.c1 == ref.c2) {
        if (!spend()) return;
        if (pugi::xml_node c = cellAt(*o, ref.r1, ref.c1); c.child(o->n("f")))
          cells.push_back(found(*o, c, ref.r1, ref.c1));
      } else {
        eachCell(*o, ref.r1, ref.c1, ref.r2, ref.c2, [&](int r, int col, pugi::xml_node c) {
          if (c.child(o->n("f"))) cells.push_back(found(*o, c, r, col));
          return true;
        });
      }
      if (bounded_) return;
      for (const Found& f : cells) {
        const auto key = std::make_tuple(o, f.row, f.col);
        auto it = at_.find(key);
        reads.push_back(it != at_.end() ? it->second : node(*o, f.row, f.col, text(*o, f)));
      }
    }
    if (!known) nodes_[static_cast<std::size_t>(v)].text.reset();
    nodes_[static_cast<std::size_t>(v)].reads = std::move(reads);
  }

  // Computes the formulas `root` rests on and then its own, each after
  // what it reads (without recursion).
  void order(int root) {
    if (nodes_[static_cast<std::size_t>(root)].done) return;
    std::vector<int> stack;
    std::vector<std::pair<int, std::size_t>> calls;
    auto enter = [&](int v) {
      Node& n = nodes_[static_cast<std::size_t>(v)];
      n.index = n.low = counter_++;
      n.onStack = true;
      stack.push_back(v);
      calls.emplace_back(v, 0);
      findReads(v);
    };
    enter(root);
    while (!calls.empty() && !bounded_) {
      const int v = calls.back().first;
      const std::size_t next = calls.back().second;
      if (next < nodes_[static_cast<std::size_t>(v)].reads.size()) {
        ++calls.back().second;
        const int w = nodes_[static_cast<std::size_t>(v)].reads[next];
        Node& nw = nodes_[static_cast<std::size_t>(w)];
        if (nw.done) continue;
        if (nw.index < 0) enter(w);
        else if (nw.onStack) {
          Node& nv = nodes_[static_cast<std::size_t>(v)];
          nv.low = std::min(nv.low, nw.index);
        }
        continue;
      }
      calls.pop_back();
      Node& nv = nodes_[static_cast<std::size_t>(v)];
      if (!calls.empty()) {
        Node& parent = nodes_[static_cast<std::size_t>(calls.back().first)];
        parent.low = std::min(parent.low, nv.low);
      }
      if (nv.low != nv.index) continue;
      std::size_t from = stack.size();
      while (stack[--from] != v) {
      }
      const std::vector<int>& reads = nv.reads;
      const bool cycle = stack.size() - from > 1 || std::count(reads.begin(), reads.end(), v) > 0;
      for (std::size_t k = from; k < stack.size(); ++k) {
        Node& n = nodes_[static_cast<std::size_t>(stack[k])];
        n.onStack = false;
        n.done = true;
        if (cycle || !n.text) continue;  // never computed: a reference cycle, or what the evaluator lacks
        current_ = n.sheet;
        n.result = evaluateFormula(*n.text, cells_);
        if (bounded_) return;
      }
      stack.resize(from);
    }
  }

  // What a formula reads of a cell: its stored value, or the result of
  // its formula (computed before, as one of the formula's reads).
  std::optional<FormulaValue> valueOf(Worksheet::Impl& o, int r, int col, pugi::xml_node c) {
    if (!c) return FormulaValue{};
    if (!c.child(o.n("f"))) return cellInput(o, c);
    auto it = at_.find(std::make_tuple(&o, r, col));
    if (it == at_.end() || !nodes_[static_cast<std::size_t>(it->second)].done) return std::nullopt;
    return nodes_[static_cast<std::size_t>(it->second)].result;
  }

  const std::vector<Worksheet::Impl*>& live_;
  DefinedNames names_;
  FormulaCells cells_;
  Worksheet::Impl* current_ = nullptr;
  std::vector<Node> nodes_;
  std::map<std::tuple<Worksheet::Impl*, int, int>, int> at_;
  std::map<Worksheet::Impl*, Groups> groups_;
  int counter_ = 0;
  // Cells read in all, as a recalculation bounds them: beyond, the value
  // is not computed.
  long budget_ = 4'000'000;
  bool bounded_ = false;
};

}  // namespace

std::optional<Value> computedValue(const FormulaBook& book, Worksheet::Impl& sheet, int row, int col) {
  Precedents precedents(book);
  const StoredResult r = storedResult(precedents.compute(sheet, row, col));
  if (!r.present) return std::nullopt;
  // As the cell would read with the result stored.
  if (r.type == "b") return Value::ofText(r.text == "1" ? "TRUE" : "FALSE");
  if (r.type == "e") return Value::error(r.text);
  if (r.type == "str") return Value::ofText(unescapeText(r.text));
  double x = 0;
  return readNumber(r.text, x) ? Value::of(x) : Value::ofText(r.text);
}

}  // namespace platform::xlsx
