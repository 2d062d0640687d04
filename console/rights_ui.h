#pragma once
// The check every handler that reads or writes the account's rows makes itself, whatever path reached
// it.
#include "core/account_rights.h"

#include <string>

namespace pc {

// True when the account may go on (`allowed`); otherwise tells the user so, once, and is false.
bool allowed_or_told(bool allowed);

// True when the account may take the actions of `page` now (account_standing on `conn`, the action's
// own connection, before the action's statements); otherwise tells the user once why not (no right,
// rights changed since the login, the account's row changed or re-created elsewhere, a provider name
// now shared, or the failed lookup) and is false.
bool may_now_or_told(const DbConnection& conn, ConsolePage page);

// The opening of every action a window or a run takes on the account's rows: the login's rights for
// `page` (refused: told, and the database not asked), `conn` opened again when the server has dropped
// it or it never opened (a server out of reach: told as such, never as a refusal of the action), then
// may_now_or_told on it. True when the action may go on; otherwise the user has been told once why not.
// `conn` is the connection the window keeps while it stands.
bool may_act_or_told(DbConnection& conn, ConsolePage page);

// The same for a run, whose statements go on a worker's connection: the lookup on a connection of its
// own, opened for it and closed before this returns.
bool may_act_or_told(ConsolePage page);

// True when `shopid` is one of the account's merchants now (merchant_owned on `conn`); otherwise tells
// the user once (merchant_not_own_text, or the failed lookup) and is false.
bool merchant_own_or_told(const DbConnection& conn, const std::string& shopid);

} // namespace pc
