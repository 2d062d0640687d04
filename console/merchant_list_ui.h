#pragma once
// The bills page's merchant filter 组合框1 and MerchantCache, read again when a page that uses them is
// shown.
namespace pc::ui {
class Window;
}

namespace pc {

class DbConnection;

// Reads the account's merchants on `conn` into MerchantCache and fills 组合框1 with them, each entry
// carrying its shop id; the merchant chosen before stays chosen while it is still listed. A failed
// read is told ("数据库操作失败：…") and leaves both as they were; false then.
bool refresh_merchant_list(ui::Window& main, const DbConnection& conn);

} // namespace pc
