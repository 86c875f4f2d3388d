// Message boxes, input boxes, file dialogs; starting and ending processes.

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <utility>

#include "desktop/DesktopView.h"
#include "platform/process.h"

namespace desktop {

namespace {
QWidget* dialogParent() {
  QWidget* w = QApplication::activeWindow();
  return w && w->isVisible() ? w : nullptr;
}

// A message box. One whose buttons hold no escape answer (Yes/No,
// Abort/Retry/Ignore) cannot be closed without a choice: Esc does nothing,
// its title bar offers no close box, and a close request of the window
// system is refused.
class MessageBox : public QMessageBox {
 public:
  MessageBox(QWidget* parent, bool choiceRequired) : QMessageBox(parent), choiceRequired_(choiceRequired) {}
  // Modal for the whole program (which gives the box its window flags anew).
  void makeModal() {
    setWindowModality(Qt::ApplicationModal);
    if (choiceRequired_) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }
  // At least as wide as its title in a window system's title bar: the
  // title in the bold face of the dialogs, beside the icon and three title
  // buttons, each as wide as the bar is high.
  void keepTitleWhole() {
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int bar = fm.height() + 8;
    const int need = fm.horizontalAdvance(windowTitle()) + 4 * bar + 2 * bar;
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
      grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                    grid->columnCount());
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (choiceRequired_ && e->matches(QKeySequence::Cancel)) {
      e->accept();
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (choiceRequired_) {
      e->ignore();
      return;
    }
    QMessageBox::closeEvent(e);
  }

 private:
  bool choiceRequired_;
};

// The size of a file as the system's file dialogs write it: whole kilobytes
// rounded up below a megabyte, then megabytes and gigabytes to one decimal.
QString fileSizeText(qint64 bytes) {
  constexpr qint64 kilo = 1024, mega = kilo * kilo, giga = mega * kilo;
  if (bytes < mega) return QString::number((bytes + kilo - 1) / kilo) + QStringLiteral(" KB");
  if (bytes < giga) return QString::number(static_cast<double>(bytes) / mega, 'f', 1) + QStringLiteral(" MB");
  return QString::number(static_cast<double>(bytes) / giga, 'f', 1) + QStringLiteral(" GB");
}

// The file list in the interface's language, whatever the system's: the
// column headings, a folder's type, a file's size and date. The file
// model writes them in the system's (the LC_TIME and LANG the process
// started with) or leaves them to translations that may be missing.
class InterfaceFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  enum { Name = 0, Size = 1, Type = 2, Date = 3 };  // the file model's columns
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const headings[] = {"名称", "大小", "类型", "修改日期"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= Name && section <= Date)
      return QString::fromUtf8(headings[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() != Name)
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        static const QLocale locale = interfaceLocale();
        const QModelIndex file = mapToSource(index);
        if (index.column() == Date) return locale.toString(files->lastModified(file), QLocale::ShortFormat);
        if (index.column() == Size) return files->isDir(file) ? QString() : fileSizeText(files->size(file));
        if (files->isDir(file)) return QStringLiteral("文件夹");
      }
    return QIdentityProxyModel::data(index, role);
  }
};

// The places beside the file list as wide as their longest name, and the
// columns of the file list whole: the size, type and date columns as wide
// as what they show, the name column (which takes the rest) room for a name
// of 16 ideographs beside its icon. Where the dialog is too narrow for both
// it grows (within the screen), and the list takes what it grew by.
void placesAndColumnsWhole(QFileDialog& dlg) {
  auto* list = dlg.findChild<QTreeView*>();
  if (!list) return;
  // The name column: a name's text, its icon and the cell's margins, the
  // latter two as a row of the list has them.
  const QFontMetrics fm = list->fontMetrics();
  const QString sixteen(16, QChar(0x6587));
  int nameNeed = fm.horizontalAdvance(sixteen) + list->iconSize().width() + 8;
  if (QAbstractItemModel* m = list->model(); m && m->rowCount(list->rootIndex()) > 0) {
    const QModelIndex first = m->index(0, 0, list->rootIndex());
    nameNeed = list->sizeHintForIndex(first).width() - fm.horizontalAdvance(first.data().toString()) +
               fm.horizontalAdvance(sixteen);
  }
  QHeaderView* header = list->header();
  int listNeed = nameNeed + (list->width() - list->viewport()->width());
  for (int column = 1; column < header->count(); ++column)
    if (!header->isSectionHidden(column))
      listNeed += std::max(header->sectionSizeHint(column), header->sectionSize(column));
  int missing = listNeed - list->width();
  // The places: as wide as they need, the list's side of the splitter the
  // rest (and all the dialog grows by).
  auto* places = dlg.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dlg.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (places && places->model() && splitter && splitter->count() == 2 && splitter->widget(0) == places &&
      splitter->widget(1)->isAncestorOf(list)) {
    int widest = 0;
    for (int r = 0; r < places->model()->rowCount(); ++r)
      widest = std::max(widest, places->sizeHintForIndex(places->model()->index(r, 0)).width());
    const int placesNeed =
        widest + 2 * places->frameWidth() + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent) / 2;
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    QList<int> sizes = splitter->sizes();
    const int total = sizes[0] + sizes[1];
    const int sideNeed = listNeed + splitter->widget(1)->width() - list->width();
    // Wider places keep their width where the list has room beside them.
    const int placesWidth = std::min(total, std::max(placesNeed, std::min(sizes[0], total - sideNeed)));
    if (placesWidth != sizes[0]) {
      sizes[0] = placesWidth;
      sizes[1] = total - placesWidth;
      splitter->setSizes(sizes);
    }
    missing = sideNeed - sizes[1];
  }
  if (missing <= 0) return;
  int width = dlg.width() + missing;
  if (QScreen* s = dlg.screen()) width = std::min(width, s->availableGeometry().width());
  if (width > dlg.width()) dlg.resize(width, dlg.height());
}
}  // namespace

int QtDialogs::msgBox(const std::string& text, int style, const std::string& title) {
  using SB = QMessageBox::StandardButton;
  std::vector<std::pair<SB, int>> buttons;
  // The answer of Esc and of the close box; none for Yes/No and
  // Abort/Retry/Ignore (the answer returned should the box end without one).
  int escape = forms::kAnswerOk;
  bool choiceRequired = false;
  switch (style & 7) {
    case forms::kOkCancel:
      buttons = {{SB::Ok, forms::kAnswerOk}, {SB::Cancel, forms::kAnswerCancel}};
      escape = forms::kAnswerCancel;
      break;
    case forms::kAbortRetryIgnore:
      buttons = {
          {SB::Abort, forms::kAnswerAbort}, {SB::Retry, forms::kAnswerRetry}, {SB::Ignore, forms::kAnswerIgnore}};
      escape = forms::kAnswerAbort;
      choiceRequired = true;
      break;
    case forms::kYesNoCancel:
      buttons = {{SB::Yes, forms::kAnswerYes}, {SB::No, forms::kAnswerNo}, {SB::Cancel, forms::kAnswerCancel}};
      escape = forms::kAnswerCancel;
      break;
    case forms::kYesNo:
      buttons = {{SB::Yes, forms::kAnswerYes}, {SB::No, forms::kAnswerNo}};
      escape = forms::kAnswerNo;
      choiceRequired = true;
      break;
    case forms::kRetryCancel:
      buttons = {{SB::Retry, forms::kAnswerRetry}, {SB::Cancel, forms::kAnswerCancel}};
      escape = forms::kAnswerCancel;
      break;
    default:
      buttons = {{SB::Ok, forms::kAnswerOk}};
      escape = forms::kAnswerOk;
      break;
  }
  MessageBox box(dialogParent(), choiceRequired);
  box.setWindowTitle(QString::fromStdString(title));
  box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  switch (style & 0x70) {
    case forms::kCriticalIcon:
      box.setIcon(QMessageBox::Critical);
      break;
    case forms::kQuestionIcon:
      box.setIcon(QMessageBox::Question);
      break;
    case forms::kExclamationIcon:
      box.setIcon(QMessageBox::Warning);
      break;
    case forms::kInformationIcon:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (auto& [sb, result] : buttons) {
    QAbstractButton* b = box.addButton(sb);
    made.emplace_back(b, result);
    if (result == escape && !choiceRequired) box.setEscapeButton(b);
  }
  // Default button: style 0, 256, 512 for the first, second, third.
  std::size_t def = static_cast<std::size_t>((style >> 8) & 3);
  if (def < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[def].first));
  box.keepTitleWhole();
  box.makeModal();
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (auto& [b, result] : made)
    if (b == clicked) return result;
  return escape;
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  QInputDialog dlg(dialogParent());
  dlg.setWindowTitle(QString::fromStdString(title));
  dlg.setLabelText(QString::fromStdString(prompt));
  dlg.setTextValue(QString::fromStdString(defaultText));
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted) return {};
  return dlg.textValue().toStdString();
}

QStringList nameFilters(const std::string& filter) {
  QStringList parts = QString::fromStdString(filter).split(QChar('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QString pattern = parts[i + 1].trimmed();
    if (pattern.isEmpty()) continue;
    pattern.replace(QChar(';'), QChar(' '));
    // A description that repeats its pattern in brackets keeps only the text.
    if (desc.endsWith(QChar(')')) && desc.contains(QChar('('))) desc = desc.left(desc.lastIndexOf(QChar('('))).trimmed();
    if (desc.isEmpty()) desc = pattern;
    out << desc + QStringLiteral(" (") + pattern.simplified() + QStringLiteral(")");
  }
  if (out.isEmpty()) out << QStringLiteral("所有文件 (*)");
  return out;
}

std::string QtDialogs::fileDialog(const forms::FileDialogRequest& request) {
  QFileDialog dlg(dialogParent(), QString::fromStdString(request.title), QString::fromStdString(request.initDir));
  // Qt's own dialog, in the interface's language (a desktop's native one
  // would speak the system's).
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setProxyModel(new InterfaceFileColumns(&dlg));
  dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The windows check for an existing file themselves.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  // The size, type and date columns as wide as what they show (Chinese type
  // names are longer than the dialog's default widths); the name takes the
  // rest. The places and the columns are fitted whenever the folder or the
  // places change.
  if (auto* list = dlg.findChild<QTreeView*>()) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  auto fit = [&dlg] { QTimer::singleShot(0, &dlg, [&dlg] { placesAndColumnsWhole(dlg); }); };
  if (auto* files = qobject_cast<QFileSystemModel*>(dlg.proxyModel()->sourceModel()))
    QObject::connect(files, &QFileSystemModel::directoryLoaded, &dlg, fit);
  if (auto* places = dlg.findChild<QListView*>(QStringLiteral("sidebar")); places && places->model()) {
    QAbstractItemModel* m = places->model();
    QObject::connect(m, &QAbstractItemModel::rowsInserted, &dlg, fit);
    QObject::connect(m, &QAbstractItemModel::dataChanged, &dlg, fit);
    QObject::connect(m, &QAbstractItemModel::modelReset, &dlg, fit);
  }
  fit();
  dlg.setNameFilters(nameFilters(request.filter));
  if (!request.fileName.empty()) dlg.selectFile(QString::fromStdString(request.fileName));
  dlg.setWindowModality(Qt::ApplicationModal);
  if (dlg.exec() != QDialog::Accepted) return {};
  QStringList files = dlg.selectedFiles();
  return files.isEmpty() ? std::string() : files.first().toStdString();
}

bool QtProcess::startDetached(const std::string& program, const std::vector<std::string>& args) {
  QStringList a;
  for (const std::string& s : args) a << QString::fromStdString(s);
  // The program file itself, never a command line for a shell.
  return QProcess::startDetached(QString::fromStdString(program), a);
}

bool QtProcess::runAndWait(const std::vector<std::string>& argv, int timeoutSeconds, std::string* error,
                           const std::filesystem::path& output) {
  return platform::runProgram(argv, timeoutSeconds, error, output);
}

void QtProcess::quit() {
  quit_ = true;
  if (QCoreApplication* app = QCoreApplication::instance())
    QTimer::singleShot(0, app, [] { QCoreApplication::exit(0); });
}

}  // namespace desktop
