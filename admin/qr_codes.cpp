/*
 * Builds and runs the QR page's queries, then fetches and saves the QR image. The merchant
 * statement feeds qr_merchant_rows. qr_merchant_standing chains merchant_owned and
 * configured_shopid and stops at the first failed lookup. The image address goes to
 * qr_image_request, whose answer qr_answer_usable and qr_fetch_failure_text judge. qr_file_path
 * and write_qr_file then name the file and write the body's bytes.
 */
#include "admin/qr_codes.h"

#include "core/account_rights.h"
#include "core/file_error_text.h"
#include "core/gbk_text.h"
#include "core/record_file.h"
#include "net/http_request.h"

namespace pc {
namespace {

constexpr const char* qr_user_agent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The fetch blocks the main window, so a dead QR service must not hold it for long.
constexpr HttpTimeouts qr_timeouts{10, 15, 30};
// A QR picture is a few kilobytes; a larger body counts as a failed fetch.
constexpr std::size_t qr_image_limit = std::size_t{4} << 20;

} // namespace

std::string qr_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                  const std::optional<std::string>& fragment) {
    // With no fragment every merchant of the provider is listed; a fragment "abc" adds shopname
    // like '%abc%' to that same provider condition.
    std::string condition = "cj_name='" + db_escape(conn, provider_name) + "'";
    if (fragment) {
        condition += " and shopname like '%" + db_escape(conn, *fragment) + "%'";
    }
    return select_statement("zqv_shop_member", "*", condition, "cj_name DESC");
}

std::optional<std::vector<std::vector<std::string>>>
qr_merchant_rows(const DbConnection& conn, const std::string& provider_name,
                 const std::optional<std::string>& fragment) {
    RecordSet rs = db_query(conn, qr_merchant_statement(conn, provider_name, fragment));
    if (!rs) {
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> rows;
    // The count is taken once and each pass reads the current row before advancing, so a result of
    // 0 rows gives an empty list, not a failure.
    for (std::int64_t i = 0; i < db_row_count(rs); ++i) {
        // Column 0 holds shopid and column 1 shopname: the page reads the id and the name from
        // those two columns.
        std::vector<std::string> cells(2);
        db_read_field(rs, "shopid", cells[0]);
        db_read_field(rs, "shopname", cells[1]);
        rows.push_back(std::move(cells));
        db_next_row(rs);
    }
    return rows;
}

std::optional<std::string> configured_shopid(const DbConnection& conn, const LoginState& state,
                                             const std::string& shopid) {
    RecordSet rs =
        db_select(conn, "zqv_shop_tools", "shopid",
                  "shopid='" + db_escape(conn, shopid) + "' AND " + role_filter(conn, state), "shopid ASC");
    if (!rs) {
        return std::nullopt;
    }
    std::string found;
    // Only the first row is read; with no row the result stays "", which callers tell apart from a
    // failed query (none).
    if (db_row_count(rs) > 0) {
        db_read_field(rs, "shopid", found);
    }
    return found;
}

std::optional<QrMerchant> qr_merchant_standing(const DbConnection& conn, const LoginState& state,
                                               const std::string& shopid) {
    // Ownership is settled first, so a merchant that has left the account is not_own without the
    // configuration lookup being run.
    const std::optional<bool> owned = merchant_owned(conn, state, shopid);
    if (!owned) {
        return std::nullopt;
    }
    if (!*owned) {
        return QrMerchant::not_own;
    }
    const std::optional<std::string> configured = configured_shopid(conn, state, shopid);
    if (!configured) {
        return std::nullopt;
    }
    return configured->empty() ? QrMerchant::not_configured : QrMerchant::configured;
}

std::string qr_image_address(const std::string& qr_service_url, const std::string& payment_page_url,
                             const std::string& shopid) {
    // For service S, page P and shop 42 this gives "S?w=20&text=P?id=42".
    return qr_service_url + "?w=20&text=" + payment_page_url + "?id=" + shopid;
}

QrImageAnswer qr_image_request(const std::string& address) {
    HttpAnswer answer = http_get(address, qr_user_agent, qr_timeouts, qr_image_limit);
    // The body is moved into the image unchanged, whatever the status, so a failure can still be
    // judged from received and status.
    return {answer.received, answer.status, {std::move(answer.body)}};
}

bool qr_answer_usable(const QrImageAnswer& answer) {
    // The body is not looked at here: a 200 page of HTML counts as usable until the picture box
    // fails to decode it.
    return answer.received && answer.status == 200;
}

// Checks run in the order the fetch can fail: no answer, then status, then decoding; when all pass
// the text is empty.
std::string qr_fetch_failure_text(const QrImageAnswer& answer, bool decodes) {
    if (!answer.received) {
        return gbk("二维码获取失败：二维码服务没有完整应答（无法连接、连接中断或超时），请稍后再试。");
    }
    if (answer.status != 200) {
        return gbk("二维码获取失败：二维码服务返回状态 ") + std::to_string(answer.status) +
               gbk("，请稍后再试。");
    }
    if (!decodes) {
        return gbk("二维码获取失败：二维码服务返回的内容不是图片，请稍后再试。");
    }
    return {};
}

std::string qr_file_path(const std::string& chosen_path) {
    if (chosen_path.empty()) {
        return {};
    }
    // Examples: "a.png" becomes "a" then "a.png"; "a.PNG" stays as typed and becomes "a.PNG.png";
    // "a" becomes "a.png".
    static const std::string extension = ".png";
    std::string path = chosen_path;
    if (path.size() >= extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0) {
        path.erase(path.size() - extension.size());
    }
    return path + extension;
}

FileWriteFault write_qr_file(const std::string& path, const QrImageFile& image) {
    RecordFile file;
    // When opening fails nothing is appended, and the fault the file records is returned either
    // way.
    if (file.open_replacing(path)) {
        file.append(image.bytes.data(), image.bytes.size());
        file.close();
    }
    return file.fault();
}

std::string qr_save_failure_text(const FileWriteFault& fault) {
    return gbk("二维码图片保存失败：") + file_write_failure_reason(fault);
}

} // namespace pc
