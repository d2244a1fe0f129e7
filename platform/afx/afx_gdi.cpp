// Fonts, menus and strings of the framework.
#include <memory>

#include "platform/afx/afx.h"
#include "platform/afx/handle_map.h"

namespace {

// A wrapper FromHandle made for a font someone else owns; it lets go of the
// handle instead of deleting it.
struct BorrowedFont {
  CFont font;
  ~BorrowedFont() { font.m_hObject = nullptr; }
};

HandleMap<HFONT, std::unique_ptr<BorrowedFont>>& TemporaryFonts() {
  static auto* fonts = new HandleMap<HFONT, std::unique_ptr<BorrowedFont>>;
  return *fonts;
}

HandleMap<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus() {
  static auto* menus = new HandleMap<HMENU, std::unique_ptr<CMenu>>;
  return *menus;
}

}  // namespace

CFont::~CFont() { DeleteObject(); }

BOOL CFont::CreateFontIndirect(const LOGFONTW* lpLogFont) {
  if (m_hObject != nullptr) return FALSE;
  m_hObject = ::CreateFontIndirectW(lpLogFont);
  return m_hObject != nullptr ? TRUE : FALSE;
}

BOOL CFont::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  HFONT font = m_hObject;
  m_hObject = nullptr;
  return ::DeleteObject(font);
}

int CFont::GetLogFont(LOGFONTW* pLogFont) const {
  if (m_hObject == nullptr) return 0;
  return ::GetObjectW(m_hObject, static_cast<int>(sizeof(LOGFONTW)), pLogFont);
}

CFont* CFont::FromHandle(HFONT hFont) {
  if (hFont == nullptr) return nullptr;
  std::unique_ptr<BorrowedFont>& entry = TemporaryFonts()[hFont];
  if (!entry) {
    entry.reset(new BorrowedFont);
    entry->font.m_hObject = hFont;
  }
  return &entry->font;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
  return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (hMenu == nullptr) return nullptr;
  std::unique_ptr<CMenu>& entry = TemporaryMenus()[hMenu];
  if (!entry) {
    entry.reset(new CMenu);
    entry->m_hMenu = hMenu;
  }
  return entry.get();
}

BOOL CString::LoadString(UINT nID) {
  // With a zero buffer size the system hands out the resource text itself,
  // so a string of any length loads whole.
  LPCWSTR text = nullptr;
  int length = ::LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || text == nullptr) {
    m_text.clear();
    return FALSE;
  }
  m_text.assign(text, static_cast<size_t>(length));
  return TRUE;
}
