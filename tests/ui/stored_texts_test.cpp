// Texts from the database go back with their stored bytes, whatever Qt can show of them; combo entries
// carry a key beside what they show; a typed text GBK cannot hold is refused, never turned into "?".
#include "core/gbk_text.h"
#include "form/MerchantWindow.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace pc;

namespace {

class StoredTextsTest : public pc::test::WindowTest {
  protected:
    ui::Window* window = nullptr;

    void SetUp() override {
        WindowTest::SetUp();
        window = ui::Window::load(form::MerchantWindow::MerchantWindow);
        ASSERT_NE(window, nullptr);
    }

    QLineEdit* edit(const char* name) { return qobject_cast<QLineEdit*>(window->control(name)); }
};

// 0xFE50 and 0xA140 lie in GBK's user-defined areas: the converter shows them as "?".
const std::string rare = std::string("a\xFE\x50") + "\xA1\x40";

} // namespace

TEST_F(StoredTextsTest, EditBoxesAndLabelsGiveBackTheBytesTheyWereSet) {
    window->set_text(form::MerchantWindow::shopname_编辑框, rare);
    window->set_text(form::MerchantWindow::标签1, rare);
    EXPECT_EQ(edit(form::MerchantWindow::shopname_编辑框)->text(), QString("a??"));
    EXPECT_EQ(window->text(form::MerchantWindow::shopname_编辑框), rare);
    EXPECT_EQ(window->storable_text(form::MerchantWindow::shopname_编辑框), rare);
    EXPECT_EQ(window->text(form::MerchantWindow::标签1), rare);

    // Once the user changes the text, it is read as typed.
    edit(form::MerchantWindow::shopname_编辑框)->setText(QString::fromUtf8("新店"));
    EXPECT_EQ(window->text(form::MerchantWindow::shopname_编辑框), gbk("新店"));
    // Set again by the program: its bytes again.
    window->set_text(form::MerchantWindow::shopname_编辑框, "plain");
    EXPECT_EQ(window->storable_text(form::MerchantWindow::shopname_编辑框), "plain");
}

TEST_F(StoredTextsTest, TypedTextsGbkCannotHoldAreRefused) {
    const char* typed[] = {"\xF0\x9F\x98\x80", "abc\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x8D\x9C"};
    for (const char* text : typed) {
        edit(form::MerchantWindow::passwd)->setText(QString::fromUtf8(text));
        EXPECT_EQ(window->storable_text(form::MerchantWindow::passwd), std::nullopt) << text;
        // The plain read still converts, for display only.
        EXPECT_NE(window->text(form::MerchantWindow::passwd).find('?'), std::string::npos) << text;
    }
    edit(form::MerchantWindow::passwd)->setText(QString::fromUtf8("密码?1"));
    EXPECT_EQ(window->storable_text(form::MerchantWindow::passwd), gbk("密码?1"));

    std::string out = "untouched";
    edit(form::MerchantWindow::user)->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(ui::read_storable_text(*window, form::MerchantWindow::user, gbk("登录账号"), out));
    EXPECT_EQ(out, "untouched");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("登录账号含有无法保存的字符（如表情符号），请修改后再提交！"));
}

TEST_F(StoredTextsTest, ComboEntriesCarryTheirBytesAndKey) {
    const char* combo = form::MerchantWindow::花呗分期;
    window->combo_clear(combo);
    window->combo_add(combo, "twin", "T1");
    window->combo_add(combo, "twin", "T2");
    window->combo_add(combo, rare, "G1");
    window->combo_add(combo, "no key");
    EXPECT_EQ(window->combo_key(combo, 1), "T2");
    EXPECT_EQ(window->combo_key(combo, 3), "");
    EXPECT_EQ(window->combo_key(combo, -1), "");
    EXPECT_EQ(window->combo_key(combo, 9), "");
    EXPECT_EQ(window->combo_find_key(combo, "T2"), 1);
    EXPECT_EQ(window->combo_find_key(combo, "t2"), -1);
    EXPECT_EQ(window->combo_find_key(combo, ""), 3);
    EXPECT_EQ(window->combo_item(combo, 2), rare);
    window->combo_select(combo, 2);
    EXPECT_EQ(window->text(combo), rare);
    EXPECT_EQ(window->storable_text(combo), rare);
    window->combo_select(combo, -1);
    EXPECT_EQ(window->combo_item(combo, window->combo_index(combo)), "");

    // Entries from the form itself have no stored bytes: their shown text is read.
    EXPECT_EQ(window->combo_item(form::MerchantWindow::花呗6期, 1), gbk("开启"));
}
