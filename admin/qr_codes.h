#pragma once
// A merchant's payment QR code: the merchant list of the QR page, the check that the merchant has
// a payment-channel configuration row, the image address on the platform's QR service, the image
// fetch and the .png file it is saved to.
#include "core/database.h"
#include "core/login_state.h"
#include "core/record_file.h"

#include <optional>
#include <string>
#include <vector>

namespace pc {

// The provider's merchants, all (no fragment) or those whose name contains the fragment.
std::string qr_merchant_statement(const DbConnection& conn, const std::string& provider_name,
                                  const std::optional<std::string>& fragment);

// shopid and shopname of each merchant the statement lists, in the server's order; none when the
// query fails.
std::optional<std::vector<std::vector<std::string>>>
qr_merchant_rows(const DbConnection& conn, const std::string& provider_name,
                 const std::optional<std::string>& fragment);

// The configuration row's shopid for the account's merchant; "" when it has no configuration row of
// the account, none when the query fails.
std::optional<std::string> configured_shopid(const DbConnection& conn, const LoginState& state,
                                             const std::string& shopid);

enum class QrMerchant {
    configured,
    not_configured, // the account's merchant, without a configuration row of the account's
    not_own,        // no longer one of the account's merchants (deleted or moved since the list was filled)
};

// Whether the listed merchant `shopid` may have its QR image fetched; none when a lookup fails.
std::optional<QrMerchant> qr_merchant_standing(const DbConnection& conn, const LoginState& state,
                                               const std::string& shopid);

// The image on the QR service of the merchant's payment page. Nothing is percent-encoded: the
// payment page's own "?id=" stays inside the value of `text`.
std::string qr_image_address(const std::string& qr_service_url, const std::string& payment_page_url,
                             const std::string& shopid);

// The PNG image of a merchant's payment QR code, as the QR service sends it: written to the chosen
// file unchanged (no header, no conversion).
struct QrImageFile {
    std::string bytes;
};

// The QR service's answer to one image request.
struct QrImageAnswer {
    bool received = false; // a whole answer came (no failed connection, reset, cut or time-out)
    long status = 0;
    QrImageFile image;
};

// One GET of the image at the address.
QrImageAnswer qr_image_request(const std::string& address);

// True when the answer may hold the image: a whole answer with status 200. Whether its body is an
// image is for the picture box to tell.
bool qr_answer_usable(const QrImageAnswer& answer);

// The one message that tells why no image can be saved: no whole answer, a status other than 200,
// or (`decodes` false) a body that is no image.
std::string qr_fetch_failure_text(const QrImageAnswer& answer, bool decodes);

// The file to write for a chosen path: "" stays "" (nothing is written); otherwise a final ".png"
// (byte for byte, case included) is taken off and ".png" appended.
std::string qr_file_path(const std::string& chosen_path);

// Writes the image's bytes unchanged, creating or replacing the file whole (a failed write leaves an
// earlier file of that name as it was). An error of 0 when written.
FileWriteFault write_qr_file(const std::string& path, const QrImageFile& image);

// The message that tells the user the image could not be saved, and why.
std::string qr_save_failure_text(const FileWriteFault& fault);

} // namespace pc
