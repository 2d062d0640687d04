#pragma once
// The notice the database layer gives of each wait for the server, as a plain function pointer: the
// window layer sets it without knowing connections or statements.

namespace pc {

// Told when a statement starts waiting for the server (connecting, a statement's answer, its rows) and
// when that wait ends, on the thread that waits: the program sets it so that the windows show the wait
// cursor meanwhile (ui::show_wait_cursor_during_database_waits). `waiting` true then false, in pairs;
// none until set.
using DbWaitNotice = void (*)(bool waiting);
void set_db_wait_notice(DbWaitNotice notice);
DbWaitNotice db_wait_notice();

} // namespace pc
