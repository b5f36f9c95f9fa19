#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <QFile>
#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/MealTicket/ui/uMealTicketPrinterSet.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Where settings_printer.json goes, and whether the disk takes it.
enum TPrinterFolder : int32_t {
    pfWritable,
    // The folder's name is taken by a plain file, so nothing can be made
    // inside it, whoever runs the test.
    pfFolderIsAFile,
    pfDiskFull,
};

struct TPrinterSaveCase
{
    const char* FName;
    TPrinterFolder FFolder;
    const char* FMessage;
};

void PrintTo(const TPrinterSaveCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

// The printer page in a window over a store of its own; the printer is
// switched on, on its port with a port chosen, so that the save passes
// its checks and only the file decides.
class MealTicketPrinterPageTest : public ::testing::TestWithParam<TPrinterSaveCase>
{
protected:
    void SetUp() override
    {
        gGlobalList = std::make_unique<TGlobalList>();
        FWindow.resize(974, 622);
        FPage = new TfrmMealTicketPrinterSet(&FWindow);
        FPage->setGeometry(FWindow.rect());
        FWindow.show();
        FPage->InitForm();
        FPage->RefreshForm();
    }
    void TearDown() override
    {
        delete FPage;
        gPrinterSettings.reset();
        gGlobalList.reset();
    }
    QString fnSettingsFile(TPrinterFolder AFolder) const
    {
        if (AFolder != pfFolderIsAFile)
            return FDir.fnFile(QStringLiteral("settings_printer.json"));
        QFile blocker(FDir.fnFile(QStringLiteral("config")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return FDir.fnFile(QStringLiteral("config/settings_printer.json"));
    }

    TTestDir FDir;
    QWidget FWindow;
    TfrmMealTicketPrinterSet* FPage = nullptr;
};

// The save tells what became of the file: the confirmation only when it
// was written, else that nothing was saved.
TEST_P(MealTicketPrinterPageTest, SaveTellsWhetherTheFileWasWritten)
{
    const TPrinterSaveCase& row = GetParam();
    const QString file = fnSettingsFile(row.FFolder);
    gPrinterSettings = std::make_unique<TJSONSetting>(file);
    FPage->prOptionPressed(TfrmMealTicketPrinterSet::opUse, true);
    FPage->prChoose(TfrmMealTicketPrinterSet::pkPort, 0, QStringLiteral("COM1"));
    ASSERT_TRUE(FPage->Img_PrintSave->isEnabled());

    std::unique_ptr<TFullDisk> full;
    if (row.FFolder == pfDiskFull)
        full = std::make_unique<TFullDisk>();
    QString shown;
    const QString screenshot = QStringLiteral("mealticket_printer_save_") + QString::fromLatin1(row.FName);
    prWhen([] { return gMessagePopUp && gMessagePopUp->isVisible(); },
        [&] {
            full.reset();
            shown = gMessagePopUp->lblMsg->text();
            fnSaveScreenshotWithPopUp(&FWindow, gMessagePopUp, screenshot);
            gMessagePopUp->accept();
        });
    FPage->Img_PrintSaveClick();
    full.reset();

    EXPECT_EQ(shown, QString::fromUtf8(row.FMessage));
    EXPECT_EQ(QFile::exists(file), row.FFolder == pfWritable);
}

INSTANTIATE_TEST_SUITE_P(MealTicketPrinterPage, MealTicketPrinterPageTest,
    ::testing::Values(TPrinterSaveCase { "Written", pfWritable, "\"식권 출력 프린터\" 설정이 저장되었습니다." },
        TPrinterSaveCase { "FolderIsAFile", pfFolderIsAFile, "\"식권 출력 프린터\" 설정이 저장되지 않았습니다." },
        TPrinterSaveCase { "DiskFull", pfDiskFull, "\"식권 출력 프린터\" 설정이 저장되지 않았습니다." }),
    [](const ::testing::TestParamInfo<TPrinterSaveCase>& AInfo) { return std::string(AInfo.param.FName); });

} // namespace