// Window records, the queue of posted messages and the modal loop's hook.
#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <deque>

#include "platform/linux/window_registry.h"

namespace tv::user {
namespace {

constexpr char kHwndProperty[] = "tv_hwnd";

struct Hook {
  MessageHook hook;
  void* context;
};
std::vector<Hook> g_hooks;

// Posted messages wait here until the event loop (any modal loop) comes round
// to them, as they wait in a thread's message queue on Windows.
std::deque<MSG> g_queue;

class PostedMessageDispatcher : public QObject {
 public:
  static const QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::User + 0x7401);

  bool event(QEvent* event) override {
    if (event->type() != kWake) return QObject::event(event);
    // One message per wake: a handler may run a nested loop that wakes us
    // again for the rest.
    if (g_queue.empty()) return true;
    MSG msg = g_queue.front();
    g_queue.pop_front();
    if (!RunMessageHook(&msg)) ::DispatchMessageW(&msg);
    return true;
  }
};

PostedMessageDispatcher* Dispatcher() {
  static PostedMessageDispatcher* dispatcher = nullptr;
  if (dispatcher == nullptr && QCoreApplication::instance() != nullptr) {
    dispatcher = new PostedMessageDispatcher;
  }
  return dispatcher;
}

}  // namespace

bool IsLiveWindow(HWND hwnd) { return IsLive(hwnd); }

HWND CreateWindowRecord(WindowKind kind, QWidget* widget, HWND parent, int id, DWORD style) {
  HWND hwnd = new HWND__;
  hwnd->kind = kind;
  hwnd->widget = widget;
  hwnd->parent = parent;
  hwnd->id = id;
  hwnd->style = style;
  widget->setProperty(kHwndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(hwnd)));
  LiveHandles<HWND>().insert(hwnd);
  if (parent != nullptr) parent->children.push_back(hwnd);
  return hwnd;
}

void DestroyWindowRecord(HWND hwnd) {
  if (!IsLiveWindow(hwnd)) return;
  for (HWND child : hwnd->children) DestroyWindowRecord(child);
  hwnd->children.clear();
  if (hwnd->parent != nullptr && IsLiveWindow(hwnd->parent)) {
    auto& siblings = hwnd->parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
      if (*it == hwnd) {
        siblings.erase(it);
        break;
      }
    }
  }
  for (auto it = g_queue.begin(); it != g_queue.end();) {
    it = it->hwnd == hwnd ? g_queue.erase(it) : it + 1;
  }
  if (hwnd->widget) hwnd->widget->setProperty(kHwndProperty, QVariant());
  delete hwnd->systemMenu;
  LiveHandles<HWND>().erase(hwnd);
  delete hwnd;
}

HWND WindowOf(const QObject* object) {
  for (; object != nullptr; object = object->parent()) {
    QVariant value = object->property(kHwndProperty);
    if (value.isValid()) {
      HWND hwnd = reinterpret_cast<HWND>(value.value<quintptr>());
      if (IsLiveWindow(hwnd)) return hwnd;
    }
  }
  return nullptr;
}

void PushMessageHook(MessageHook hook, void* context) { g_hooks.push_back({hook, context}); }

void PopMessageHook() {
  if (!g_hooks.empty()) g_hooks.pop_back();
}

BOOL RunMessageHook(MSG* msg) {
  if (g_hooks.empty()) return FALSE;
  return g_hooks.back().hook(msg, g_hooks.back().context);
}

bool PostToQueue(const MSG& msg) {
  PostedMessageDispatcher* dispatcher = Dispatcher();
  if (dispatcher == nullptr) return false;
  g_queue.push_back(msg);
  QCoreApplication::postEvent(dispatcher, new QEvent(PostedMessageDispatcher::kWake));
  return true;
}

}  // namespace tv::user
