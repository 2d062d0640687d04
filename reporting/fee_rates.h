#pragma once
// The provider's own fee percentages for Alipay and WeChat Pay, kept in sxf.ini in the program's
// folder and held for the whole process as fractions in single precision. The single precision is
// deliberate: the fee column and the fee recomputation round from these exact float values
// (0.25 % becomes 0.0024999999441206455, so 50.00 gives a fee of 0.12, not 0.13).
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Why a percentage, as typed or as stored, cannot be a fee rate. The empty text is a usable rate of
// 0 (no fee) for the lists; a number may be followed by a percent sign.
//
// The later kinds say why a rate in force was never set to a number at all: its key is missing or
// empty (unset), sxf.ini has no section sxf (no_section), cannot be read (unreadable_file) or is not
// there (no_file). The lists show such a rate as 0; stored fees are never recomputed from it.
enum class FeeRateFault : std::uint8_t {
    none,
    not_a_number,
    negative,
    above_100,
    unset,
    no_section,
    unreadable_file,
    no_file,
};

struct FeeRates {
    float alipay_rate = 0.0F;
    float wechat_rate = 0.0F;
    // Set by load_fee_rates and store_fee_rates: a rate with a fault is still used for the fees the
    // lists show (as the number at the start of the text, 0 when there is none), but stored fees are
    // never recomputed from it. Until sxf.ini is read there is none, and so no rate.
    FeeRateFault alipay_fault = FeeRateFault::no_file;
    FeeRateFault wechat_fault = FeeRateFault::no_file;
};

// The process-wide record: 0 at start, written only by load_fee_rates and store_fee_rates on the
// user-interface thread. Code on another thread (the flow-statistics worker) reads it through
// current_fee_rates(), which loads each rate atomically, so a save running meanwhile is never a
// data race.
FeeRates& fee_rates();
FeeRates current_fee_rates();

// The number at the start of the text (full-width forms read as ASCII, "0.38%" reads as 0.38, no
// number reads as 0) divided by 100 in double precision, then narrowed to the nearest float.
float fee_rate_from_text(std::string_view gbk_text);

// A percentage is usable when it is empty, or a decimal number (full-width forms read as ASCII) from 0
// to 100 with nothing around it but white space and one percent sign after it.
FeeRateFault fee_rate_fault(std::string_view gbk_text);

// What the user is told about the two percentages, one line for each that has a fault, naming it
// ("支付宝费率不是数字", "微信费率不能为负数", "支付宝费率不能大于100%", "sxf.ini 中没有设置微信费率
// （weixin）"); a fault of the whole file ("程序文件夹中没有 sxf.ini 文件", "sxf.ini 中没有 [sxf] 节")
// is told once. "" when both are usable.
std::string fee_rate_refusal(FeeRateFault alipay, FeeRateFault wechat);
// The refusal for the rates in force; "" only when both were read as numbers (from sxf.ini, or from
// the fee-rate window's boxes that were then stored in it), so that stored fees may be recomputed
// from them.
std::string fee_rate_refusal(const FeeRates& rates);

// folder + "/sxf.ini"; the folder is given without a trailing separator.
std::string fee_rate_file_path(const std::string& folder);

// The two percentages exactly as stored, for the boxes of the fee-rate window. A missing key reads
// as the empty text; when the file does not exist, or cannot be read, both texts are empty and
// file_exists is false.
struct FeeRateTexts {
    bool file_exists = false;
    std::string alipay_text; // key zhifubao
    std::string wechat_text; // key weixin
};
FeeRateTexts read_fee_rate_texts(const std::string& folder);

// When sxf.ini exists, sets both rates of fee_rates() and their faults from it; otherwise leaves the
// rates as they are and marks both faults no_file (or unreadable_file).
void load_fee_rates(const std::string& folder);

enum class FeeRateSave { saved, refused, not_written };

// Texts with a fault are refused and change nothing. Otherwise sets both rates from the box texts
// (an empty text is a rate of 0 marked unset, any other clears the fault), then stores the texts unchanged
// (an empty text too) under zhifubao and weixin; the rates change even when the file cannot be written
// (not_written).
FeeRateSave store_fee_rates(const std::string& folder, const std::string& alipay_text,
                            const std::string& wechat_text);

} // namespace pc
