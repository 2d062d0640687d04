#include "../unit/folder_faults.h"
#include "../unit/temp_folder.h"
#include "app/console_windows.h"
#include "core/gbk_text.h"
#include "form/BillsPage.h"
#include "form/CouponStatsPage.h"
#include "form/FlowStatsPage.h"
#include "reporting/list_export.h"
#include "reporting/xls_writer.h"
#include "runtime/list_view.h"
#include "runtime/printer.h"
#include "runtime/save_dialog.h"
#include "ui_fixture.h"

#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

using namespace pc;
using pc::test::WindowTest;
namespace fs = std::filesystem;

namespace {

class ExportAndReceiptTest : public pc::test::MainWindowFixture {
  protected:
    std::vector<ui::SaveDialogRequest> dialogs;
    std::string chosen_path;

    void SetUp() override {
        WindowTest::SetUp();
        open_main_window();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ui::set_save_dialog_responder([this](const ui::SaveDialogRequest& request) {
            dialogs.push_back(request);
            return chosen_path;
        });
        // Three paid rows as the bills query leaves them; the middle one has an empty cell.
        main->list_set_rows(form::BillsPage::超级列表框1,
                            {{"A1", gbk("支付宝"), "p1", "100.00", "0.38", "2018-08-01 00:00:00", "Li",
                              gbk("一号店"), "7", "", gbk("已支付")},
                             {"A1", gbk("微信支付"), "p2", "50.5", "", "2018-08-01 00:05:00", gbk("王芳"),
                              gbk("一号店"), "7", "", gbk("已支付")},
                             {"A1", "x", "p3", "1", "", "", "", "", "", "", ""}});
        main->list_set_rows(form::BillsPage::超级列表框7, {{"R1", "", "r1", "5"}, {"R2"}});
        main->list_set_rows(form::BillsPage::超级列表框6, {{"F1"}});
        main->set_enabled(form::BillsPage::账单导出按钮, true);
    }

    // An export that fails: the dialog answers `chosen`, and the one message shown is `message`, as
    // an error; the button is disabled.
    struct FailedExport {
        std::string chosen;
        const char* message;
    };
    void expect_failed_export(const FailedExport& failed) {
        SCOPED_TRACE(failed.chosen);
        messages.clear();
        chosen_path = failed.chosen;
        main->set_enabled(form::BillsPage::账单导出按钮, true);
        main->press(form::BillsPage::账单导出按钮);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, gbk(failed.message));
        EXPECT_EQ(messages[0].icon, ui::MessageIcon::error);
        EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));
    }

    void TearDown() override {
        ui::set_save_dialog_responder({});
        ui::set_print_to_pdf("");
        WindowTest::TearDown();
    }
};

// The faces a PDF names in its font dictionaries.
std::set<std::string> pdf_faces(const std::string& pdf) {
    const std::string bytes = pc::testing::read_whole_file(pdf);
    const std::string key = "/BaseFont /";
    std::set<std::string> faces;
    for (std::size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        faces.insert(bytes.substr(start, bytes.find_first_of(" \r\n/>[", start) - start));
    }
    return faces;
}

// The text of a PDF (UTF-8) with the glyph names of Qt's PDF writer folded back. The writer names
// each glyph by the lowest code point the face maps to it, so a character that shares its glyph with
// an earlier one is read as that one: with the Simplified Chinese face 一 as the Kangxi radical ⼀,
// 门 as the radical ⻔ and 户 as 戶. NFKC folds the Kangxi radicals back (and the full-width colon
// into ":"); the two others have no such folding and are mapped here.
std::string pdf_text(const std::string& pdf, const std::string& txt) {
    if (std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()) != 0) {
        ADD_FAILURE() << "pdftotext could not read " << pdf;
        return {};
    }
    QString text =
        QString::fromStdString(pc::testing::read_whole_file(txt)).normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x2ED4), QStringLiteral("门"));
    text.replace(QChar(0x6236), QStringLiteral("户"));
    return text.toStdString();
}

} // namespace

TEST_F(ExportAndReceiptTest, ExportWritesTheShownListOnceAndCancelWritesNothing) {
    pc::testing::TempFolder folder;
    chosen_path = folder.file("bills");
    main->tab_select(form::BillsPage::高级选择夹1, 0);
    main->press(form::BillsPage::账单导出按钮);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, gbk("选择保存目录"));
    EXPECT_EQ(dialogs[0].file_name, gbk("Excel表格(*.xls)"));
    EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));
    const std::string file = pc::testing::read_whole_file(folder.file("bills.xls"));
    // BOF, 4 rows x 11 cells, EOF; the titles come first and a fee cell of the first row.
    EXPECT_EQ(file.substr(0, 4), std::string("\x09\x08\x08\x00", 4));
    EXPECT_NE(file.find(gbk("门店编号")), std::string::npos);
    EXPECT_NE(file.find("0.38"), std::string::npos);
    EXPECT_EQ(file.substr(file.size() - 4), std::string("\x0A\x00\x00\x00", 4));

    // The refunded list when its page is shown; a cancelled dialog leaves the file alone.
    main->set_enabled(form::BillsPage::账单导出按钮, true);
    main->tab_select(form::BillsPage::高级选择夹1, 2);
    chosen_path.clear();
    main->press(form::BillsPage::账单导出按钮);
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));
    EXPECT_EQ(pc::testing::read_whole_file(folder.file("bills.xls")), file);
}

// The receipt is the row as listed: printed without asking the database, so also while the server is
// out of reach, and without a message.
TEST_F(ExportAndReceiptTest, ReceiptPrintsTheSelectedPaidRow) {
    pc::testing::TempFolder folder;
    const std::string pdf = folder.file("receipt.pdf");
    ui::set_print_to_pdf(pdf);
    const std::string saved_heading = app_settings().receipt_heading;
    app_settings().receipt_heading = gbk("沁付通演示商户");
    const DbParams reachable = app_settings().database;
    app_settings().database.port = 1; // nothing listens there
    messages.clear();
    menu_choice = 0;
    // No row selected: the menu opens, nothing prints.
    main->right_click(form::BillsPage::超级列表框1);
    EXPECT_EQ(menu_captions, std::vector<std::string>{gbk("点击打印")});
    EXPECT_FALSE(fs::exists(pdf));

    main->list_select_row(form::BillsPage::超级列表框1, 1);
    main->right_click(form::BillsPage::超级列表框1);
    app_settings().receipt_heading = saved_heading;
    app_settings().database = reachable;
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(fs::exists(pdf));
    const std::string printed = pdf_text(pdf, folder.file("receipt.txt"));
    // The configured heading, then each line holds its own column of the row: 0, 7, 3, 1 (the
    // payment class), 2, 5, 6 (the operator) and 8.
    for (const char* line : {"沁付通演示商户", "门店编号:A1", "门店名称:一号店", "支付金额:50.5",
                             "支付类型:微信支付", "支付单号:p2", "支付时间:2018-08-01 00:05:00",
                             "收银员:王芳", "员工固定编号:7", "澄州白翎鹊提供技术支持", "400-000-0000"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    }
    EXPECT_EQ(printed.find("配置的商户名称"), std::string::npos);
    EXPECT_EQ(printed.find("0.38"), std::string::npos);
}

// The receipt's Chinese is drawn in the face of the console's windows, not in the one the machine
// picks for Chinese by itself. The ".japanese" run of this test has fontconfig prefer Japanese, as a
// default Debian does, and shows that the machine's own pick is then the Japanese face.
TEST_F(ExportAndReceiptTest, ReceiptIsDrawnInTheConsolesChineseFace) {
    pc::testing::TempFolder folder;
    const std::string pdf = folder.file("receipt.pdf");
    ui::set_print_to_pdf(pdf);
    menu_choice = 0;
    main->list_select_row(form::BillsPage::超级列表框1, 1);
    main->right_click(form::BillsPage::超级列表框1);
    ASSERT_TRUE(fs::exists(pdf));
    const std::set<std::string> faces = pdf_faces(pdf);
    EXPECT_TRUE(faces.contains("NotoSansCJKsc-Regular")) << ::testing::PrintToString(faces);
    for (const std::string& face : faces) {
        EXPECT_EQ(face.find("NotoSansCJK"), face == "NotoSansCJKsc-Regular" ? 0u : std::string::npos) << face;
    }

    const char* fontconfig_language = std::getenv("FC_LANG");
    if (fontconfig_language != nullptr && std::string(fontconfig_language) == "ja") {
        const std::string own_pick = folder.file("own_pick.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(own_pick));
            QPainter painter(&printer);
            painter.drawText(0, 100, QStringLiteral("门店编号"));
        }
        EXPECT_TRUE(pdf_faces(own_pick).contains("NotoSansCJKjp-Regular"))
            << ::testing::PrintToString(pdf_faces(own_pick));
    }
}

// With the refunded orders' page shown, the bills export writes exactly 超级列表框7: its titles and
// its two rows, each as wide as the titles, whatever the other two lists hold.
TEST_F(ExportAndReceiptTest, RefundedPageExportsTheRefundedList) {
    pc::testing::TempFolder folder;
    chosen_path = folder.file("refunds.xls");
    main->tab_select(form::BillsPage::高级选择夹1, 2);
    main->press(form::BillsPage::账单导出按钮);
    std::vector<std::string> titles;
    for (int c = 0; c < 11; ++c) {
        titles.push_back(main->list_view_column_title(form::BillsPage::超级列表框7, c));
    }
    TextRow first{"R1", "", "r1", "5"}, second{"R2"};
    first.resize(11);
    second.resize(11);
    XlsWriter expected;
    clear_writer_rows(expected);
    expected.save_table(build_export_table(titles, {first, second}), folder.file("expected.xls"));
    EXPECT_EQ(pc::testing::read_whole_file(chosen_path),
              pc::testing::read_whole_file(folder.file("expected.xls")));
}

// A file that cannot be written is said once, in Chinese, with why; a folder of that name stays as
// it was and no temporary file is left beside any target.
TEST_F(ExportAndReceiptTest, FailedExportSaysWhyInChinese) {
    pc::testing::TempFolder folder;
    const fs::path locked = folder.path / "locked";
    fs::create_directory(folder.path / "taken.xls");
    pc::testing::FaultyFolder fault(locked, pc::testing::FaultyFolder::read_only);
    PC_REQUIRE_FAULTY_FOLDER(fault);
    const FailedExport cases[] = {
        {folder.file("taken"), "导出失败：已有同名的文件夹，请换一个文件名。"},
        {(locked / "bills").string(), fault.mounted()
                                          ? "导出失败：该文件夹所在的磁盘是只读的，请另选保存位置。"
                                          : "导出失败：没有写入该文件夹的权限，请另选保存位置。"},
        {folder.file("missing/bills"), "导出失败：保存的文件夹不存在。"},
        // 300 bytes and ".xls": more than a file name may have.
        {folder.file(std::string(300, 'n')), "导出失败：文件名太长，请换一个短一些的文件名。"},
    };
    for (const FailedExport& failed : cases) {
        expect_failed_export(failed);
    }
    EXPECT_TRUE(fs::is_empty(folder.path / "taken.xls"));
    EXPECT_TRUE(fs::is_empty(locked));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 2);
}

// A disk that fills up during the export: with no earlier file of that name the message says only
// that the disk is full; with one, that it was kept, and it stays as it was.
TEST_F(ExportAndReceiptTest, FailedExportNamesTheEarlierFileOnlyWhenThereWasOne) {
    pc::testing::TempFolder folder;
    const fs::path small = folder.path / "small";
    pc::testing::FaultyFolder fault(small, pc::testing::FaultyFolder::full_disk);
    PC_REQUIRE_FAULTY_FOLDER(fault);
    pc::testing::write_whole_file(small / "kept.xls", "previous");
    // About 40 KB of cells, more than the small disk holds.
    main->list_set_rows(form::BillsPage::超级列表框1,
                        std::vector<TextRow>(1000, TextRow{"0123456789012345678901234567"}));
    main->tab_select(form::BillsPage::高级选择夹1, 0);
    expect_failed_export({(small / "fresh").string(), "导出失败：磁盘空间不足。"});
    expect_failed_export({(small / "kept").string(), "导出失败：磁盘空间不足。原有的同名文件未被改动。"});
    EXPECT_EQ(pc::testing::read_whole_file(small / "kept.xls"), "previous");
    EXPECT_EQ(std::distance(fs::directory_iterator(small), fs::directory_iterator()), 1);
}

// A list longer than an .xls sheet keeps: the file holds the titles and the first 65,535 rows, and
// the user is told once how many rows were left out.
TEST_F(ExportAndReceiptTest, LongListIsExportedUpToTheLimitAndTheRestIsCounted) {
    pc::testing::TempFolder folder;
    constexpr std::size_t rows = 70'000;
    PackedRows list;
    for (std::size_t r = 0; r < rows; ++r) {
        list.append(TextRow{"r" + std::to_string(r), gbk("支付宝"), "p", "50.5"});
    }
    ui::set_list_rows(*main, form::BillsPage::超级列表框1, std::move(list));
    ASSERT_EQ(main->list_view_count(form::BillsPage::超级列表框1), static_cast<int>(rows));
    main->tab_select(form::BillsPage::高级选择夹1, 0);
    chosen_path = folder.file("long");
    messages.clear();
    main->press(form::BillsPage::账单导出按钮);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, gbk("导出的文件只含列表的前65535行，其余4465行超出了.xls格式的上限（65536"
                                    "行，含标题行），没有导出。"));
    EXPECT_EQ(messages[0].icon, ui::MessageIcon::warning);
    EXPECT_FALSE(main->is_enabled(form::BillsPage::账单导出按钮));
    const std::string file = pc::testing::read_whole_file(folder.file("long.xls"));
    EXPECT_NE(file.find("r65534"), std::string::npos);
    EXPECT_EQ(file.find("r65535"), std::string::npos);
    // The last record before EOF is the last cell of sheet row 65535 (0xffff), column 10.
    EXPECT_EQ(file.substr(file.size() - 14), std::string("\x01\x02\x06\x00\xff\xff\x0a\x00\x17\x00"
                                                         "\x0a\x00\x00\x00",
                                                         14));

    // A list that fits says nothing.
    main->list_set_rows(form::BillsPage::超级列表框1, {{"A1"}});
    main->set_enabled(form::BillsPage::账单导出按钮, true);
    messages.clear();
    main->press(form::BillsPage::账单导出按钮);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ExportAndReceiptTest, OtherListsOpenNoPrintMenu) {
    menu_captions.clear();
    main->right_click(form::BillsPage::超级列表框6);
    main->right_click(form::BillsPage::超级列表框7);
    EXPECT_TRUE(menu_captions.empty());
}

TEST_F(ExportAndReceiptTest, StatisticsListsExportThroughTheirOwnButtons) {
    pc::testing::TempFolder folder;
    struct Case {
        const char* list;
        const char* button;
    } cases[] = {{form::FlowStatsPage::超级列表框2, form::FlowStatsPage::流水导出},
                 {form::CouponStatsPage::超级列表框3, form::CouponStatsPage::券码导出}};
    for (const auto& c : cases) {
        ASSERT_TRUE(main->has_control(c.list)) << c.list;
        main->list_set_rows(c.list, {{"DEMO1", gbk("一号店")}});
        main->set_enabled(c.button, true);
        chosen_path = folder.file(c.button) + ".xls";
        main->press(c.button);
        EXPECT_FALSE(main->is_enabled(c.button));
        const std::string file = pc::testing::read_whole_file(chosen_path);
        EXPECT_NE(file.find("DEMO1"), std::string::npos) << c.button;
        EXPECT_NE(file.find(gbk("一号店")), std::string::npos) << c.button;
    }
}
