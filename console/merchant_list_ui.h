#pragma once
// The bills page's merchant filter 组合框1 and MerchantCache, filled once when the main window is set up.
namespace pc::ui {
class Window;
}

namespace pc {

class DbConnection;

// Reads the account's merchants on `conn` into MerchantCache and fills 组合框1 with them, each entry
// carrying its shop id, the first one chosen. Neither is read again while the program runs: merchants
// added or assigned later do not appear, and an action on a listed merchant that is no longer the
// account's is refused where it acts. A failed read is told ("数据库操作失败：…") and leaves both
// empty; false then.
bool load_merchant_list(ui::Window& main, const DbConnection& conn);

} // namespace pc
