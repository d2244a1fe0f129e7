// Icon resources of the running executable, for the build without Windows:
// the same .ico files the resource script embeds, compiled in as Qt resources
// under ":/tolvane/icons/". (Strings need no Qt: user32.cpp.)
#include <QFile>
#include <QImage>
#include <map>
#include <tuple>

#include "platform/linux/module_table.h"
#include "platform/linux/qt_application.h"
#include "platform/linux/resource_tables.h"
#include "platform/linux/user_calls.h"
#include "platform/linux/window_registry.h"

namespace tv {
namespace user {
namespace {

// Shared icons, one per resource and size, alive for the whole process as
// on Windows.
std::map<std::tuple<UINT, int, int>, HICON>& SharedIcons() {
  static auto* icons = new std::map<std::tuple<UINT, int, int>, HICON>;
  return *icons;
}

// Picks the image of an .ico file that fits cx x cy best: that size at the
// greatest depth, else the largest image, scaled. Only the chosen image is
// decoded (an icon file holds fifteen, three of them 256-pixel PNGs): its
// directory entry and data go to Qt's ICO reader as a file of one image.
QPixmap ReadIcon(const QString& path, int cx, int cy) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QPixmap();
  const QByteArray bytes = file.readAll();
  auto word = [&bytes](int at) {
    return static_cast<int>(static_cast<uchar>(bytes[at]) | static_cast<uchar>(bytes[at + 1]) << 8);
  };
  constexpr int kHeader = 6;
  constexpr int kEntry = 16;
  if (bytes.size() < kHeader || word(0) != 0 || word(2) != 1) return QPixmap();
  const int count = word(4);
  if (bytes.size() < kHeader + count * kEntry) return QPixmap();
  int best = -1;
  bool exact = false;
  int bestSide = 0;
  int bestDepth = 0;
  for (int i = 0; i < count; ++i) {
    const int at = kHeader + i * kEntry;
    const int width = static_cast<uchar>(bytes[at]) != 0 ? static_cast<uchar>(bytes[at]) : 256;
    const int height = static_cast<uchar>(bytes[at + 1]) != 0 ? static_cast<uchar>(bytes[at + 1]) : 256;
    const int depth = word(at + 6);
    const bool fits = width == cx && height == cy;
    if (fits ? (!exact || depth > bestDepth) : (!exact && width > bestSide)) {
      best = i;
      exact = fits;
      bestSide = width;
      bestDepth = depth;
    }
  }
  if (best < 0) return QPixmap();
  const int at = kHeader + best * kEntry;
  const quint32 size = static_cast<quint32>(word(at + 8)) | static_cast<quint32>(word(at + 10)) << 16;
  const quint32 offset = static_cast<quint32>(word(at + 12)) | static_cast<quint32>(word(at + 14)) << 16;
  if (offset > static_cast<quint32>(bytes.size()) || size > static_cast<quint32>(bytes.size()) - offset) {
    return QPixmap();
  }
  QByteArray single = bytes.left(kHeader);
  single[4] = 1;
  single[5] = 0;
  QByteArray entry = bytes.mid(at, kEntry);
  const quint32 newOffset = kHeader + kEntry;
  for (int b = 0; b < 4; ++b) entry[12 + b] = static_cast<char>((newOffset >> (8 * b)) & 0xFF);
  single += entry;
  single += bytes.mid(static_cast<int>(offset), static_cast<int>(size));
  QImage image = QImage::fromData(single, "ICO");
  if (image.isNull()) return QPixmap();
  if (!exact) image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return QPixmap::fromImage(image);
}

}  // namespace

QPixmap PixmapOf(HICON icon) { return IsLive(icon) ? icon->pixmap : QPixmap(); }

}  // namespace user

namespace standin {

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type != IMAGE_ICON || (fuLoad & LR_LOADFROMFILE) || !IS_INTRESOURCE(name)) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  const UINT id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
  const res::IconFile* file = HoldsResources(hInst) ? res::FindIcon(id) : nullptr;
  if (file == nullptr) {
    ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // An icon is a pixmap, which Qt makes only with its application running.
  if (!user::EnsureApplication()) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  if (cx == 0) cx = ::GetSystemMetrics(SM_CXICON);
  if (cy == 0) cy = ::GetSystemMetrics(SM_CYICON);
  const bool shared = (fuLoad & LR_SHARED) != 0;
  auto key = std::make_tuple(id, cx, cy);
  if (shared) {
    auto found = user::SharedIcons().find(key);
    if (found != user::SharedIcons().end()) return found->second;
  }
  QPixmap pixmap = user::ReadIcon(QStringLiteral(":/tolvane/icons/") + QString::fromUtf8(file->fileName), cx, cy);
  if (pixmap.isNull()) {
    ::SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  HICON icon = new HICON__{pixmap, shared, id};
  user::LiveHandles<HICON>().insert(icon);
  if (shared) user::SharedIcons()[key] = icon;
  return icon;
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  return static_cast<HICON>(::LoadImageW(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

BOOL DestroyIcon(HICON hIcon) {
  // A shared icon belongs to the system's cache, not to the caller: it stays.
  if (!user::IsLive(hIcon) || hIcon->shared) {
    ::SetLastError(ERROR_INVALID_ICON_HANDLE);
    return FALSE;
  }
  user::LiveHandles<HICON>().erase(hIcon);
  delete hIcon;
  return TRUE;
}

}  // namespace standin
}  // namespace tv
