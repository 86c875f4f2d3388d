// Message boxes, input boxes, file dialogs; starting and ending processes.

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <utility>

#include "desktop/DesktopView.h"
#include "platform/process.h"

namespace desktop {

namespace {
QWidget* dialogParent() {
  QWidget* w = QApplication::activeWindow();
  return w && w->isVisible() ? w : nullptr;
}

// The file list's sizes and dates written in the interface's locale: the
// file model writes them in the system's (the LC_TIME and LANG the process
// started with), which neither the default locale nor the dialog's own
// changes.
class InterfaceFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    enum { Size = 1, Date = 3 };  // the file model's columns
    if (role == Qt::DisplayRole && (index.column() == Size || index.column() == Date))
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
        static const QLocale locale = interfaceLocale();
        const QModelIndex file = mapToSource(index);
        if (index.column() == Date) return locale.toString(files->lastModified(file), QLocale::ShortFormat);
        if (!files->isDir(file)) return locale.formattedDataSize(files->size(file));
      }
    return QIdentityProxyModel::data(index, role);
  }
};
}  // namespace

int QtDialogs::msgBox(const std::string& text, int style, const std::string& title) {
  using SB = QMessageBox::StandardButton;
  QMessageBox box(dialogParent());
  box.setWindowTitle(QString::fromStdString(title));
  box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  switch (style & 0x70) {
    case forms::vbCritical: box.setIcon(QMessageBox::Critical); break;
    case forms::vbQuestion: box.setIcon(QMessageBox::Question); break;
    case forms::vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case forms::vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  std::vector<std::pair<SB, int>> buttons;
  int escape = forms::vbOK;
  switch (style & 7) {
    case forms::vbOKCancel: buttons = {{SB::Ok, forms::vbOK}, {SB::Cancel, forms::vbCancel}}; escape = forms::vbCancel; break;
    case forms::vbAbortRetryIgnore:
      buttons = {{SB::Abort, forms::vbAbort}, {SB::Retry, forms::vbRetry}, {SB::Ignore, forms::vbIgnore}};
      escape = forms::vbAbort;
      break;
    case forms::vbYesNoCancel:
      buttons = {{SB::Yes, forms::vbYes}, {SB::No, forms::vbNo}, {SB::Cancel, forms::vbCancel}};
      escape = forms::vbCancel;
      break;
    case forms::vbYesNo: buttons = {{SB::Yes, forms::vbYes}, {SB::No, forms::vbNo}}; escape = forms::vbNo; break;
    case forms::vbRetryCancel: buttons = {{SB::Retry, forms::vbRetry}, {SB::Cancel, forms::vbCancel}}; escape = forms::vbCancel; break;
    default: buttons = {{SB::Ok, forms::vbOK}}; escape = forms::vbOK; break;
  }
  std::vector<std::pair<QAbstractButton*, int>> made;
  for (auto& [sb, result] : buttons) {
    QAbstractButton* b = box.addButton(sb);
    made.emplace_back(b, result);
    if (result == escape) box.setEscapeButton(b);
  }
  // Default button: style 0, 256, 512 for the first, second, third.
  std::size_t def = static_cast<std::size_t>((style >> 8) & 3);
  if (def < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[def].first));
  box.setWindowModality(Qt::ApplicationModal);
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
  // rest.
  if (auto* list = dlg.findChild<QTreeView*>()) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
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
