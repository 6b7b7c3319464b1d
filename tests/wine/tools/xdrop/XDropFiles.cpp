// Drops files onto an X window as a file manager does, by the XDND protocol
// (version 5): Enter, Position, the target's Status, Drop, its Finished. The
// files go as a text/uri-list of file:// URIs, served from the XdndSelection
// whenever the target asks for them.
//   xdropfiles WINDOW X Y FILE...
// WINDOW is an X window id (0x...) or the title of a mapped top-level
// window, waited for; X and Y are the point within it the files are let go
// at. Exit
// codes: 0 dropped and finished, 1 refused or no answer within the time
// limit, 2 a usage or display error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr long kXdndVersion = 5;
constexpr auto kAnswerTime = std::chrono::seconds(20);

struct Atoms {
  Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, uriList, targets;
};

Atoms InternAtoms(Display* display) {
  auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
  return {atom("XdndAware"), atom("XdndEnter"),    atom("XdndPosition"),   atom("XdndStatus"),
          atom("XdndLeave"), atom("XdndDrop"),     atom("XdndFinished"),   atom("XdndSelection"),
          atom("XdndActionCopy"), atom("text/uri-list"), atom("TARGETS")};
}

// A path as a file:// URI, every byte outside the unreserved set escaped.
std::string FileUri(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

void SendClientMessage(Display* display, Window target, Atom type, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.display = display;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

// Gives the target the URI list (or the list of what it could have).
void Serve(Display* display, const Atoms& atoms, const XSelectionRequestEvent& request, const std::string& uris) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = request.property != None ? request.property : request.target;
  if (request.target == atoms.uriList) {
    XChangeProperty(display, request.requestor, reply.xselection.property, atoms.uriList, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
  } else if (request.target == atoms.targets) {
    const Atom offered[] = {atoms.targets, atoms.uriList};
    XChangeProperty(display, request.requestor, reply.xselection.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 2);
  } else {
    reply.xselection.property = None;
  }
  std::fprintf(stderr, "xdropfiles: the target asked for %s\n", XGetAtomName(display, request.target));
  XSendEvent(display, request.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

std::string TitleOf(Display* display, Window window, Atom utf8Name, Atom utf8String) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, utf8Name, 0, 1024, False, utf8String, &type, &format, &count, &left,
                         &data) == Success && data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

// The mapped window with that title among the root's children.
Window FindByTitle(Display* display, const std::string& title) {
  const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = None;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (TitleOf(display, children[i], utf8Name, utf8String) == title) found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Serves selection requests until a client message of that type arrives;
// false when none came in time.
bool AwaitMessage(Display* display, const Atoms& atoms, Atom type, const std::string& uris, XEvent& got) {
  const auto end = std::chrono::steady_clock::now() + kAnswerTime;
  while (std::chrono::steady_clock::now() < end) {
    while (XPending(display) > 0) {
      XNextEvent(display, &got);
      if (got.type == SelectionRequest) Serve(display, atoms, got.xselectionrequest, uris);
      if (got.type == ClientMessage && got.xclient.message_type == type) return true;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, 50);
  }
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: xdropfiles WINDOW-ID X Y FILE...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xdropfiles: cannot open the display\n");
    return 2;
  }
  Window target = None;
  if (std::strncmp(argv[1], "0x", 2) == 0) {
    target = std::strtoul(argv[1], nullptr, 0);
  } else {
    const auto end = std::chrono::steady_clock::now() + kAnswerTime;
    while ((target = FindByTitle(display, argv[1])) == None && std::chrono::steady_clock::now() < end) {
      poll(nullptr, 0, 50);
    }
    if (target == None) {
      std::fprintf(stderr, "xdropfiles: no mapped window titled \"%s\" within %lld s\n", argv[1],
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kAnswerTime).count()));
      return 1;
    }
  }
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  std::string uris;
  for (int i = 4; i < argc; ++i) uris += FileUri(argv[i]) + "\r\n";
  const Atoms atoms = InternAtoms(display);

  // The target says it takes drops, and which protocol version.
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* aware = nullptr;
  if (XGetWindowProperty(display, target, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count, &left,
                         &aware) != Success || count == 0) {
    std::fprintf(stderr, "xdropfiles: window 0x%lx takes no drops (no XdndAware)\n", target);
    return 1;
  }
  const long version = std::min<long>(kXdndVersion, static_cast<long>(*reinterpret_cast<Atom*>(aware)));
  XFree(aware);

  const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, atoms.selection, source, CurrentTime);
  int rootX = 0, rootY = 0;
  Window child = None;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);

  XEvent answer{};
  SendClientMessage(display, target, atoms.enter,
                    {static_cast<long>(source), version << 24, static_cast<long>(atoms.uriList), 0, 0});
  SendClientMessage(display, target, atoms.position,
                    {static_cast<long>(source), 0, (rootX << 16) | rootY, CurrentTime,
                     static_cast<long>(atoms.actionCopy)});
  if (!AwaitMessage(display, atoms, atoms.status, uris, answer)) {
    std::fprintf(stderr, "xdropfiles: no XdndStatus from the target\n");
    return 1;
  }
  if ((answer.xclient.data.l[1] & 1) == 0) {
    SendClientMessage(display, target, atoms.leave, {static_cast<long>(source), 0, 0, 0, 0});
    std::fprintf(stderr, "xdropfiles: the target refuses the drop at %d,%d\n", x, y);
    return 1;
  }
  SendClientMessage(display, target, atoms.drop, {static_cast<long>(source), 0, CurrentTime, 0, 0});
  if (!AwaitMessage(display, atoms, atoms.finished, uris, answer)) {
    std::fprintf(stderr, "xdropfiles: no XdndFinished from the target\n");
    return 1;
  }
  XCloseDisplay(display);
  return 0;
}
