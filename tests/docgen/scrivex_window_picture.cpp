// Pictures of the Scrivex window while it writes a document (two schemes,
// no office rendering), taken at the scheme sections and once the document
// is saved, as the user sees it, written as PNG.
//
//   QT_QPA_PLATFORM=offscreen scrivex_window_picture <folder>
//   -> <folder>/scrivex_window.png, <folder>/scrivex_window_saved.png

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>

#include "docgen/Form38.h"
#include "platform/pictures.h"
#include "scrivex_fixture.h"
#include "support/window_pictures.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const auto folder = testsupport::pictureFolder(argc, argv);
  if (!folder) return 2;
  platform::IniSettings base;
  base.set("workbookPassword", scrivexfixture::kPassword);
  base.set("CoverAddress", "南京市江宁区");
  base.set("officeProgram", "");
  testsupport::PictureProgram pictures(argc, argv, "aridex-scrivex-picture", base);
  forms::Program& program = pictures.program();
  const fs::path drive = fs::temp_directory_path() / "aridex-scrivex-picture";

  // The hand-over and a project of two schemes.
  const fs::path project = drive / "Aridex-文档保存" / "工程项目" / "南京项目.xlsx";
  scrivexfixture::writeProject(project, {scrivexfixture::scheme("一车间", "组合机", 2),
                                         scrivexfixture::scheme("二车间", "低露点", 1)});
  {
    const fs::path file = drive / "Aridex-文档保存" / "用户数据" / "用户数据.xlsx";
    scrivexfixture::writeEmptyWorkbook(file, {"sheet1", "sheet2"});
    platform::xlsx::Application app;
    auto opened = app.open(file);
    if (!opened) return 1;
    platform::xlsx::Worksheet* ws = opened.workbook->worksheet("sheet1");
    const std::pair<const char*, const char*> cells[] = {
        {"G6", "南京项目"}, {"G12", "除湿系统技术方案"}, {"G13", "江苏除湿设备"}, {"G14", "王经理"},
        {"G15", "除湿技术文件"}, {"G16", "无"}, {"G17", "无"}, {"G18", "025-12345678"}};
    ws->range("G4").setValue(platform::CellValue::ofText(project.string()));
    for (const auto& [a, v] : cells) ws->range(a).setValue(platform::CellValue::ofText(v));
    opened.workbook->setPassword(scrivexfixture::kPassword);
    if (!opened.workbook->save()) return 1;
  }

  // At the first scheme section the window is taken; the closing message is
  // answered as the user would.
  bool taken = false, savedTaken = false, busy = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (busy) return;
    busy = true;
    auto* f = program.ifLoaded<scrivex::Form38>();
    auto take = [&](bool& done, const char* begins, const char* file) {
      if (!f || done || f->Label7.caption().rfind(begins, 0) != 0) return;
      forms::PicturePtr picture = program.view()->capture(*f, nullptr);
      std::string error;
      done = picture && platform::savePng(*folder / file, *picture, &error);
    };
    take(taken, "正在写入工程方案详细参数", "scrivex_window.png");
    take(savedTaken, "文件已保存：", "scrivex_window_saved.png");
    // The closing message is answered once the saved window is taken.
    if (QWidget* box = QApplication::activeModalWidget(); box && (savedTaken || !f)) box->close();
    busy = false;
  });
  watch.start(0);
  program.form<scrivex::Form38>();
  watch.stop();
  if (!taken || !savedTaken) std::fprintf(stderr, "no picture written\n");
  return taken && savedTaken ? 0 : 1;
}
