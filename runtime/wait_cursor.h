#pragma once
// The wait cursor over the console's windows while the window thread waits for something it cannot
// hand to a worker (the database's answer to a handler's statement, say).
namespace pc::ui {

// Shows the wait cursor from its construction to its end when made on the window thread; nothing on
// any other thread, whose waits freeze no window. Guards nest: the cursor is given back when the
// outermost ends.
class WaitCursor {
  public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    bool shown_ = false;
};

// From here on every wait for the database on the window thread (connecting, a statement's answer,
// its rows) shows the wait cursor; message boxes and windows opened between two statements keep the
// usual one. Called once by the program at start.
void show_wait_cursor_during_database_waits();

} // namespace pc::ui
