#pragma once
// Payment-channel configuration rows (zqv_shop_tools): the statements that list, delete and write
// them, the account's merchants offered for a new row, the required-field check and the address of
// Alipay's app-to-app authorisation page.
#include "core/database.h"
#include "core/login_state.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc {

// A row of zqv_shop_tools as ChannelConfigWindow's boxes hold it when it is submitted (the WeChat
// Pay defaults of a new row come from ChannelDefaults).
struct ChannelConfigRow {
    std::string store_id;      // 外部门店
    std::string koubei_shopid; // 口碑门店
    std::string auth_token;    // 支付宝授权码
    std::string wx_sub_mch_id; // 微信商户号, spliced unquoted
    std::string shopid;        // 沁付通商户ID
    std::string shopname;      // 门店名称
};

// The WeChat Pay values every new row receives; the key is a secret from console.ini.
struct ChannelDefaults {
    std::string wx_key;
    std::string wx_appid;
    std::string wx_mch_id; // spliced unquoted
};

// The defaults of this process's settings.
ChannelDefaults channel_defaults();

// The account's configuration rows: the provider's, and for a sub-account only those of the merchants
// assigned to it now (zqv_shop_member.sub_admin).
std::string channel_list_statement(const DbConnection& conn, const LoginState& state);
// The account's configuration row of this store name and shop id: the row chosen in the list, never
// another store of the same name. The account's names are compared byte for byte (role_filter_exact).
std::string channel_delete_statement(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopname, const std::string& shopid);

// True when no configuration row of another provider holds `shopid` (the insert would update that
// row), a provider named like the account but for letter case or trailing blanks included; false too
// when the lookup fails.
bool config_rows_all_own(const DbConnection& conn, const LoginState& state, const std::string& shopid);

// True for a text the server reads whole as a number: an optional sign, digits with an optional
// decimal point, an optional exponent. Only such texts are spliced unquoted.
bool is_number_literal(const std::string& text);

// The insert-or-update of one row, for the main account or (with `sub_admin`) a sub-account; none
// when the sub-merchant id or the default merchant id is not a number, which the server would refuse,
// or when no default WeChat Pay key is set.
std::optional<std::string> channel_save_statement(const DbConnection& conn, const LoginState& state,
                                                  const ChannelConfigRow& input,
                                                  const ChannelDefaults& defaults);
// What the insert-or-update changes in the row the shop already has (its four typed columns), as an
// update of the provider's row alone (its name byte for byte): what a save sends when console.ini
// lacks the defaults a new row would take. The sub-merchant id goes in unquoted, so the caller checks
// it is a number first.
std::string channel_edit_statement(const DbConnection& conn, const LoginState& state,
                                   const ChannelConfigRow& input);

// What the user is told when a new row cannot be written for want of WeChat Pay defaults in
// console.ini, naming each setting missing (no default_wx_key, no default_wx_mch_id, or one that is
// not a number); none when both are usable.
std::optional<std::string> channel_defaults_refusal(const ChannelDefaults& defaults);

// The message naming the first empty required box, in the window's order; none when all are filled.
std::optional<std::string> first_missing_channel_field(const ChannelConfigRow& input);

// The redirect address percent-encoded as a query value.
std::string percent_encode_query_value(const std::string& value);
// Alipay's app-to-app authorisation page for the platform's application. A host given with its
// scheme keeps it; a bare host gets "https://".
std::string alipay_authorisation_url(const std::string& auth_host, const std::string& app_id,
                                     const std::string& redirect);

// The list's cells of each configuration row of the account: shopname, store_id, koubei_shopid,
// auth_token, wx_sub_mch_id, and after them the row's shopid (`channel_row_shopid_cell`, not shown):
// the row chosen in the list is identified by it, since store names repeat. None when the query fails.
inline constexpr int channel_row_shopid_cell = 5;
std::optional<std::vector<std::vector<std::string>>> channel_list_rows(const DbConnection& conn,
                                                                       const LoginState& state);
enum class ConfigDeletion { deleted, gone, not_own, failed };
// Deletes the account's configuration row chosen in the list; `gone` when the delete found no such row
// (deleted or changed elsewhere since the list was filled), `not_own` when it found none because the
// merchant is no longer the account's, `failed` when a statement did not run.
ConfigDeletion delete_channel_config(const DbConnection& conn, const LoginState& state,
                                     const std::string& shopname, const std::string& shopid);
// What the user is told when the row was not there to delete (GBK).
std::string channel_config_gone_text();
enum class ChannelSaving : std::uint8_t {
    saved,
    failed,  // another provider's row holds the shop id, a sub-merchant id not a number, or the server
    not_own, // the shop id is not (or no longer) one of the account's merchants: nothing written
    defaults_missing, // a new row, and console.ini lacks its defaults (channel_defaults_refusal)
};

// Writes the configuration, nothing when it is not `saved`. An edit of the row the shop already has
// needs no defaults: without them it goes through channel_edit_statement, and a shop with no row yet
// is refused (defaults_missing).
ChannelSaving save_channel_config(const DbConnection& conn, const LoginState& state,
                                  const ChannelConfigRow& input, const ChannelDefaults& defaults);

} // namespace pc
