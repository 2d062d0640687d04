#pragma once
// Task-modal message boxes without an owner window. Tests answer them through the responder seam.
#include <functional>
#include <string>
#include <string_view>

namespace pc::ui {

enum class MessageIcon { none, information, warning, error, question };
enum class MessageButtons { ok, yes_no };

// The answers show_message returns, by the button pressed.
inline constexpr int answer_ok = 1;
inline constexpr int answer_yes = 6;
inline constexpr int answer_no = 7;

struct MessageRecord {
    std::string text;  // GBK
    std::string title; // GBK
    MessageIcon icon = MessageIcon::none;
    MessageButtons buttons = MessageButtons::ok;
};

// Shows the box and returns the button pressed. The title defaults to "信息：".
int show_message(std::string_view text, MessageButtons buttons = MessageButtons::ok,
                 MessageIcon icon = MessageIcon::none, std::string_view title = {});

// Replaces the real box: the responder sees each box and returns the answer. Empty restores the box.
using MessageResponder = std::function<int(const MessageRecord&)>;
void set_message_responder(MessageResponder responder);

} // namespace pc::ui
