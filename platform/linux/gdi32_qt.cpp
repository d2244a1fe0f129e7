// Fonts and the capabilities of device contexts, for the build without
// Windows. A font handle holds its LOGFONTW; Qt draws it with the nearest
// font it has.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstring>

#include "platform/linux/user_calls.h"
#include "platform/linux/window_registry.h"

namespace tv {
namespace user {
namespace {

// The dialog font of the templates names a Windows alias; Qt gets the
// system's plain sans-serif face for it.
bool IsShellDialogFace(const QString& face) {
  return face.isEmpty() || face == QLatin1String("MS Shell Dlg") || face == QLatin1String("MS Shell Dlg 2") ||
         face == QLatin1String("MS Sans Serif") || face == QLatin1String("Tahoma");
}

}  // namespace

QFont QtFont(const LOGFONTW& lf) {
  QFont font;
  size_t faceLength = 0;
  while (faceLength < LF_FACESIZE && lf.lfFaceName[faceLength] != L'\0') ++faceLength;
  QString face = QString::fromWCharArray(lf.lfFaceName, static_cast<int>(faceLength));
  font.setStyleHint(QFont::SansSerif);
  font.setFamily(IsShellDialogFace(face) ? QStringLiteral("Sans Serif") : face);
  // A negative height is the character height, a positive one the cell
  // height; both are pixels.
  int height = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight * 4 + 2) / 5;
  font.setPixelSize(height > 0 ? height : 11);
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfQuality == NONANTIALIASED_QUALITY) font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QString QtText(HWND hwnd, const std::wstring& text) {
  QString qtext = QString::fromStdWString(text);
  if (hwnd->kind != WindowKind::kStatic) return qtext;
  if (hwnd->style & SS_NOPREFIX) return qtext;
  // A static draws "&x" as an underlined x and "&&" as "&"; a Qt label
  // without a buddy draws every "&", so the prefixes go.
  QString shown;
  for (int i = 0; i < qtext.size(); ++i) {
    if (qtext[i] != QLatin1Char('&')) {
      shown += qtext[i];
    } else if (i + 1 < qtext.size()) {
      shown += qtext[++i];
    }
  }
  return shown;
}

}  // namespace user

namespace standin {

int GetDeviceCaps(HDC hdc, int index) {
  if (!user::IsLive(hdc)) return 0;
  QScreen* screen = QGuiApplication::instance() != nullptr ? QGuiApplication::primaryScreen() : nullptr;
  switch (index) {
    case LOGPIXELSX: return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchX())) : 96;
    case LOGPIXELSY: return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    case HORZRES: return screen != nullptr ? screen->geometry().width() : 0;
    case VERTRES: return screen != nullptr ? screen->geometry().height() : 0;
    default: return 0;
  }
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (lplf == nullptr) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HFONT font = new HFONT__{*lplf};
  user::LiveHandles<HFONT>().insert(font);
  return font;
}

int GetObjectW(HANDLE h, int c, LPVOID pv) {
  HFONT font = static_cast<HFONT>(h);
  if (!user::IsLive(font)) return 0;
  if (pv == nullptr) return static_cast<int>(sizeof(LOGFONTW));
  if (c < static_cast<int>(sizeof(LOGFONTW))) return 0;
  std::memcpy(pv, &font->logFont, sizeof(LOGFONTW));
  return static_cast<int>(sizeof(LOGFONTW));
}

BOOL DeleteObject(HGDIOBJ ho) {
  HFONT font = static_cast<HFONT>(ho);
  if (!user::IsLive(font)) return FALSE;
  user::LiveHandles<HFONT>().erase(font);
  delete font;
  return TRUE;
}

}  // namespace standin
}  // namespace tv
