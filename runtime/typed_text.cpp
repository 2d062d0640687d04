#include "runtime/typed_text.h"

#include "core/gbk_text.h"
#include "runtime/message_box.h"
#include "runtime/window.h"

#include <QLineEdit>

namespace pc::ui {

bool typed_text_fits_gbk(const Window& window, const char* name) {
    const auto* edit = qobject_cast<const QLineEdit*>(window.control(name));
    if (edit == nullptr) {
        return true;
    }
    const std::string utf8 = edit->text().toStdString();
    // The converter puts "?" for what it cannot hold, so only a faithful round trip proves the text.
    return gbk_to_utf8(utf8_to_gbk(utf8)) == utf8;
}

bool typed_texts_fit_gbk_or_told(Window& window, std::initializer_list<NamedBox> boxes) {
    for (const auto& [box, caption] : boxes) {
        if (!typed_text_fits_gbk(window, box)) {
            show_message(gbk(caption) + gbk("含有无法保存的字符（如表情符号），请修改后再提交！"));
            window.set_focus(box);
            return false;
        }
    }
    return true;
}

} // namespace pc::ui
