#include "reporting/fee_rates.h"

#include "core/ini_file.h"
#include "core/text_number.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace pc {
namespace {

const char* const kSection = "sxf";
const char* const kAlipayKey = "zhifubao";
const char* const kWechatKey = "weixin";

FeeRates g_fee_rates;

// Each rate is one 32-bit value written and read whole, so the worker never sees half a store.
void store_rate(float& rate, float value) {
    std::atomic_ref<float>(rate).store(value, std::memory_order_relaxed);
}

float load_rate(float& rate) {
    return std::atomic_ref<float>(rate).load(std::memory_order_relaxed);
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

FeeRates& fee_rates() {
    return g_fee_rates;
}

FeeRates current_fee_rates() {
    return FeeRates{load_rate(g_fee_rates.alipay_rate), load_rate(g_fee_rates.wechat_rate)};
}

float fee_rate_from_text(std::string_view gbk_text) {
    return static_cast<float>(text_to_number(gbk_text) / 100.0);
}

std::string fee_rate_file_path(const std::string& folder) {
    return folder + "/sxf.ini";
}

FeeRateTexts read_fee_rate_texts(const std::string& folder) {
    FeeRateTexts texts;
    std::string path = fee_rate_file_path(folder);
    if (!file_exists(path)) {
        return texts;
    }
    texts.file_exists = true;
    texts.alipay_text = ini_read(path, kSection, kAlipayKey);
    texts.wechat_text = ini_read(path, kSection, kWechatKey);
    return texts;
}

void load_fee_rates(const std::string& folder) {
    FeeRateTexts texts = read_fee_rate_texts(folder);
    if (!texts.file_exists) {
        return;
    }
    store_rate(g_fee_rates.alipay_rate, fee_rate_from_text(texts.alipay_text));
    store_rate(g_fee_rates.wechat_rate, fee_rate_from_text(texts.wechat_text));
}

bool save_fee_rates(const std::string& folder, const std::string& alipay_text,
                    const std::string& wechat_text) {
    store_rate(g_fee_rates.alipay_rate, fee_rate_from_text(alipay_text));
    store_rate(g_fee_rates.wechat_rate, fee_rate_from_text(wechat_text));
    std::string path = fee_rate_file_path(folder);
    bool alipay_written = ini_write(path, kSection, kAlipayKey, alipay_text);
    bool wechat_written = ini_write(path, kSection, kWechatKey, wechat_text);
    return alipay_written && wechat_written;
}

} // namespace pc
