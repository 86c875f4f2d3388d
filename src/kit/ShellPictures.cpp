#include "kit/ShellPictures.h"

#include <map>
#include <string>

#include "platform/paths.h"
#include "platform/pictures.h"

namespace aridex {

forms::PicturePtr shellPicture(forms::Program& p, std::string_view name) {
  static std::map<std::string, forms::PicturePtr> cache;
  const std::filesystem::path file = platform::programFolder(p.settings()) / "pictures" / std::string(name);
  const std::string key = file.string();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  forms::PicturePtr pic = platform::loadPicture(file);
  cache.emplace(key, pic);
  return pic;
}

}  // namespace aridex
