/*
 * Keeps the process-wide fee rates and judges percentage texts. read_stored_rates reads sxf.ini
 * once into the two texts and a whole-file fault. load_fee_rates turns these into float fractions
 * and per-rate faults, and store_fee_rates does the same from typed texts before writing them
 * back. Writes to g_fee_rates go field by field through std::atomic_ref, and current_fee_rates on
 * another thread reads each field whole. Refusal texts combine the two faults so that a whole-file
 * fault is told once.
 */
#include "reporting/fee_rates.h"

#include "core/gbk_text.h"
#include "core/ini_file.h"
#include "core/text_number.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <system_error>

namespace pc {
namespace {

const char* const kSection = "sxf";
const char* const kAlipayKey = "zhifubao";
const char* const kWechatKey = "weixin";

FeeRates g_fee_rates;

// Each rate is one 32-bit value written and read whole, so the worker never sees half a store.
void store_rate(float& rate, float value) {
    // Relaxed order: each field is atomic on its own, but nothing orders one field against
    // another, so a reader may pair a new Alipay rate with an old WeChat rate or fault.
    std::atomic_ref<float>(rate).store(value, std::memory_order_relaxed);
}

float load_rate(float& rate) {
    return std::atomic_ref<float>(rate).load(std::memory_order_relaxed);
}

void store_fault(FeeRateFault& fault, FeeRateFault value) {
    std::atomic_ref<FeeRateFault>(fault).store(value, std::memory_order_relaxed);
}

FeeRateFault load_fault(FeeRateFault& fault) {
    return std::atomic_ref<FeeRateFault>(fault).load(std::memory_order_relaxed);
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// True when the whole text is one decimal number: sign, digits with an optional point (at least one
// digit), optional exponent.
bool whole_decimal(std::string_view s) {
    // Examples: "1." and ".5" pass (one digit each); "." fails with no digits; "1e" and "1e+" fail
    // with an empty exponent; "1e5x" fails the final whole-text check.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    std::size_t digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && is_digit(s[i]); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        const std::size_t exponent_start = i;
        while (i < s.size() && is_digit(s[i])) {
            ++i;
        }
        if (i == exponent_start) {
            return false;
        }
    }
    return i == s.size();
}

// Strips only the ASCII white space that is_space accepts, from both ends.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A fault of the whole file, told once for both rates; "" for a fault of one rate.
std::string file_refusal(FeeRateFault fault) {
    switch (fault) {
    case FeeRateFault::no_file:
        return gbk("程序文件夹中没有 sxf.ini 文件，支付宝和微信费率均未设置");
    case FeeRateFault::unreadable_file:
        return gbk("无法读取 sxf.ini（它须是不大于 1 MiB 的普通文件），支付宝和微信费率均未设置");
    case FeeRateFault::no_section:
        return gbk("sxf.ini 中没有 [sxf] 节，支付宝和微信费率均未设置");
    default:
        return {};
    }
}

// The three whole-file faults give the same text for both rates, so fee_rate_refusal's equality
// test collapses them into one line.
std::string refusal_line(const char* rate_name, const char* key, FeeRateFault fault) {
    switch (fault) {
    case FeeRateFault::none:
        break;
    case FeeRateFault::not_a_number:
        return gbk(rate_name) + gbk("费率不是数字");
    case FeeRateFault::negative:
        return gbk(rate_name) + gbk("费率不能为负数");
    case FeeRateFault::above_100:
        return gbk(rate_name) + gbk("费率不能大于100%");
    case FeeRateFault::unset:
        return gbk("sxf.ini 中没有设置") + gbk(rate_name) + gbk("费率（") + key + gbk("）");
    case FeeRateFault::no_section:
    case FeeRateFault::unreadable_file:
    case FeeRateFault::no_file:
        return file_refusal(fault);
    }
    return {};
}

// The fault of a percentage in force: as fee_rate_fault, but a text with nothing in it sets no rate.
FeeRateFault rate_in_force_fault(std::string_view gbk_text) {
    // fee_rate_fault treats blank text as usable (none); for a rate in force, blank means it was
    // never set, so it becomes unset and blocks fee recomputation.
    return trim(fullwidth_to_ascii(gbk_text)).empty() ? FeeRateFault::unset : fee_rate_fault(gbk_text);
}

// sxf.ini's two texts and what it lacks as a whole (none when its section sxf is there).
struct StoredRates {
    FeeRateTexts texts;
    // Defaults to no_file, so the missing-file return leaves empty texts, file_exists false and
    // this fault.
    FeeRateFault file_fault = FeeRateFault::no_file;
};

StoredRates read_stored_rates(const std::string& folder) {
    StoredRates stored;
    // Read once, so both rates come from the same file; one that cannot be read (not a regular file,
    // over the size limit) counts as none, and a save then refuses to replace it.
    std::string content;
    switch (ini_load(fee_rate_file_path(folder), content)) {
    case IniFileState::missing:
        return stored;
    case IniFileState::unreadable:
        stored.file_fault = FeeRateFault::unreadable_file;
        return stored;
    case IniFileState::read:
        break;
    }
    const IniDocument ini(content);
    stored.texts.file_exists = true;
    stored.texts.alipay_text = ini.value(kSection, kAlipayKey);
    stored.texts.wechat_text = ini.value(kSection, kWechatKey);
    // A readable file without [sxf] still counts as existing, so load_fee_rates sets the rates
    // from whatever ini.value gave but marks both faults no_section.
    stored.file_fault = ini.has_section(kSection) ? FeeRateFault::none : FeeRateFault::no_section;
    return stored;
}

} // namespace

FeeRates& fee_rates() {
    return g_fee_rates;
}

FeeRates current_fee_rates() {
    // Four separate atomic loads, not one snapshot; see store_rate.
    return FeeRates{load_rate(g_fee_rates.alipay_rate), load_rate(g_fee_rates.wechat_rate),
                    load_fault(g_fee_rates.alipay_fault), load_fault(g_fee_rates.wechat_fault)};
}

float fee_rate_from_text(std::string_view gbk_text) {
    // Example: "0.25" reads as 0.25, gives 0.0025 in double, then is narrowed to the nearest
    // float.
    return static_cast<float>(text_to_number(gbk_text) / 100.0);
}

FeeRateFault fee_rate_fault(std::string_view gbk_text) {
    const std::string ascii = fullwidth_to_ascii(gbk_text);
    std::string_view number = trim(ascii);
    // Blank text is a usable rate of 0.
    if (number.empty()) {
        return FeeRateFault::none;
    }
    // Only one trailing percent sign is stripped, with white space trimmed again: "50 %" becomes
    // "50", but "50%%" leaves "50%", which fails whole_decimal.
    if (number.back() == '%') {
        number = trim(number.substr(0, number.size() - 1));
    }
    if (!whole_decimal(number)) {
        return FeeRateFault::not_a_number;
    }
    // The sign is removed before parsing and kept in minus, so percent is parsed unsigned; "-0"
    // and "-0.0" pass as none because percent is 0.
    const bool minus = number.front() == '-';
    if (number.front() == '+' || minus) {
        number.remove_prefix(1);
    }
    double percent = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), percent);
    // Example: "1e-400" underflows and reads as 0 (no fault), while "1e400" becomes HUGE_VAL and
    // so above_100, or negative when signed.
    if (error == std::errc::result_out_of_range) {
        // Too small to matter reads as 0; too large is above anything allowed.
        const auto e = number.find_first_of("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        percent = tiny ? 0.0 : HUGE_VAL;
    }
    if (minus && percent != 0) {
        return FeeRateFault::negative;
    }
    if (percent > 100) {
        return FeeRateFault::above_100;
    }
    return FeeRateFault::none;
}

std::string fee_rate_refusal(FeeRateFault alipay, FeeRateFault wechat) {
    const std::string alipay_line = refusal_line("支付宝", kAlipayKey, alipay);
    const std::string wechat_line = refusal_line("微信", kWechatKey, wechat);
    if (alipay_line == wechat_line) {
        return alipay_line; // a fault of the whole file, or none
    }
    if (alipay_line.empty() || wechat_line.empty()) {
        return alipay_line + wechat_line;
    }
    return alipay_line + "\n" + wechat_line;
}

std::string fee_rate_refusal(const FeeRates& rates) {
    return fee_rate_refusal(rates.alipay_fault, rates.wechat_fault);
}

std::string fee_rate_file_path(const std::string& folder) {
    return folder + "/sxf.ini";
}

FeeRateTexts read_fee_rate_texts(const std::string& folder) {
    return read_stored_rates(folder).texts;
}

void load_fee_rates(const std::string& folder) {
    const StoredRates stored = read_stored_rates(folder);
    // A missing or unreadable file leaves the previous rates in place; only the faults change,
    // which makes fee_rate_refusal non-empty.
    if (!stored.texts.file_exists) {
        store_fault(g_fee_rates.alipay_fault, stored.file_fault);
        store_fault(g_fee_rates.wechat_fault, stored.file_fault);
        return;
    }
    const FeeRateTexts& texts = stored.texts;
    store_rate(g_fee_rates.alipay_rate, fee_rate_from_text(texts.alipay_text));
    store_rate(g_fee_rates.wechat_rate, fee_rate_from_text(texts.wechat_text));
    // A no_section fault replaces both per-rate faults, even when the texts would parse.
    const bool file_fault = stored.file_fault != FeeRateFault::none;
    store_fault(g_fee_rates.alipay_fault,
                file_fault ? stored.file_fault : rate_in_force_fault(texts.alipay_text));
    store_fault(g_fee_rates.wechat_fault,
                file_fault ? stored.file_fault : rate_in_force_fault(texts.wechat_text));
}

FeeRateSave store_fee_rates(const std::string& folder, const std::string& alipay_text,
                            const std::string& wechat_text) {
    // Validates independently of the caller, so any caller passing faulty text gets refused with
    // nothing changed.
    if (fee_rate_fault(alipay_text) != FeeRateFault::none ||
        fee_rate_fault(wechat_text) != FeeRateFault::none) {
        return FeeRateSave::refused;
    }
    // Rates and faults are set before the file is written, so they are in force even if a write
    // fails.
    store_rate(g_fee_rates.alipay_rate, fee_rate_from_text(alipay_text));
    store_rate(g_fee_rates.wechat_rate, fee_rate_from_text(wechat_text));
    store_fault(g_fee_rates.alipay_fault, rate_in_force_fault(alipay_text));
    store_fault(g_fee_rates.wechat_fault, rate_in_force_fault(wechat_text));
    std::string path = fee_rate_file_path(folder);
    // Both writes are attempted even when the first fails; the result is saved only when both
    // succeed.
    bool alipay_written = ini_write(path, kSection, kAlipayKey, alipay_text);
    bool wechat_written = ini_write(path, kSection, kWechatKey, wechat_text);
    return alipay_written && wechat_written ? FeeRateSave::saved : FeeRateSave::not_written;
}

} // namespace pc
