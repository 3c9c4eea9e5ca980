// Keeps X errors on the editor's own X connections away from the host.
//
// Xlib reports a protocol error (a request naming a window that has just gone,
// such as a host's parent window destroyed under the editor) through one
// process-wide handler, and its default handler ends the process. Each
// editor window registers its connection here; an error on a registered
// connection is recorded for that connection and goes no further, while an
// error on any other connection (the host's own) still reaches the handler
// that was in place before, exactly as without us.
//
// Any thread; the registry guards itself. The handler stays installed only
// while a connection is registered, so a module unloaded afterwards leaves
// no handler of its own behind.
#pragma once

struct _XDisplay;

class IX11ErrorTrap {
 public:
  // Starts trapping errors on the connection (opened by the caller).
  static void Add(_XDisplay* pDisplay);
  // Stops trapping them; call after the connection is closed, since closing
  // it may still report errors.
  static void Remove(_XDisplay* pDisplay);
  // The code of the last error on the connection since the previous call
  // (0 for none), and forgets it. Errors arrive when Xlib reads the
  // server's replies: XSync first to learn about requests just made.
  static int TakeError(_XDisplay* pDisplay);
};
