/*
 * Shows an application-modal QMessageBox, or hands the message to an installed responder instead.
 * show_message fills a MessageRecord, applying the default title when none is given. It then maps
 * the Qt button pressed onto answer_ok, answer_yes or answer_no.
 */
#include "runtime/message_box.h"

#include "core/gbk_text.h"
#include "runtime/qt_text.h"

#include <QMessageBox>

namespace pc::ui {
namespace {

// A function-local static, created on first use; while it is empty, the real box is shown.
MessageResponder& responder() {
    static MessageResponder r;
    return r;
}

QMessageBox::Icon qt_icon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::information:
        return QMessageBox::Information;
    case MessageIcon::warning:
        return QMessageBox::Warning;
    case MessageIcon::error:
        return QMessageBox::Critical;
    case MessageIcon::question:
        return QMessageBox::Question;
    case MessageIcon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int show_message(std::string_view text, MessageButtons buttons, MessageIcon icon, std::string_view title) {
    MessageRecord record{std::string(text), title.empty() ? gbk("信息：") : std::string(title), icon,
                         buttons};
    if (responder()) {
        // The responder's number is returned as is, without being checked against the three
        // answers.
        return responder()(record);
    }
    QMessageBox box(qt_icon(icon), to_qt(record.title), to_qt(record.text),
                    buttons == MessageButtons::yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    int pressed = box.exec();
    // A yes/no box closed any way other than Yes reads as answer_no, and an ok box always returns
    // answer_ok.
    if (buttons == MessageButtons::yes_no) {
        return pressed == QMessageBox::Yes ? answer_yes : answer_no;
    }
    return answer_ok;
}

void set_message_responder(MessageResponder r) {
    responder() = std::move(r);
}

} // namespace pc::ui
