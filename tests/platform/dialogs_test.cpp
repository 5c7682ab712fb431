// The real boxes and the file dialog, shown offscreen and looked at while open.
#include "platform/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `look` on the modal dialog once it is open, then closes it.
void whileOpen(const std::function<void(QWidget*)>& look) {
    // The zero-delay timer fires only once an event loop runs, which is the modal loop of the
    // dialog call that follows, so whileOpen must be called before that call; `look` is copied
    // into the timer's lambda because the timer outlives this function's own frame.
    QTimer::singleShot(0, [look] {
        QWidget* modal = QApplication::activeModalWidget();
        // ASSERT_NE returns from this lambda alone, so with no modal widget the test fails without
        // calling `look`.
        ASSERT_NE(modal, nullptr);
        look(modal);
        // Closing the modal widget ends its event loop, so the blocking dialog call returns and
        // the test checks what `look` recorded.
        modal->close();
    });
}

} // namespace

// The device path holds 200 'x' characters with no space, so plain word wrapping finds no place to
// break it; the box must still stay within 897 px with every line fitting its label.
TEST(Dialogs, ALongMessageWrapsWithinTheMainWindowsWidthAndNamesTheDeviceInFull) {
    const QString device = QStringLiteral("/dev/serial/by-path/") + QString(200, u'x') +
                           QStringLiteral("_usb_port0_FT232R_USB_UART");
    const QString text =
        QStringLiteral("The serial port %1 could not be opened: no such device.").arg(device);
    int width = 0;
    int widestLine = 0;
    int labelWidth = 0;
    QString shown;
    // The lambda captures these locals by reference; they stay in scope because message() blocks
    // until the box is closed.
    whileOpen([&](QWidget* box) {
        width = box->frameGeometry().width();
        // The text label is looked up by the object name QMessageBox gives it.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shown = label->text();
        labelWidth = label->width();
        // Bounding the text by the label's own width with Qt::TextWordWrap gives the width the
        // wrapped text needs; an unbreakable run wider than the label makes this exceed
        // labelWidth.
        widestLine = label->fontMetrics()
                         .boundingRect(QRect(0, 0, labelWidth, 10000), Qt::TextWordWrap, shown)
                         .width();
    });
    platform::QtDialogs().message(text, QStringLiteral("details"));
    EXPECT_GT(width, 0);
    EXPECT_LE(width, 897) << "the main window is 897 px wide";
    EXPECT_LE(widestLine, labelWidth) << "every line fits: nothing is cut off";
    // Zero-width spaces (U+200B) may be added as break points in the long path; once they are
    // removed the text must equal the original, so the device is named in full.
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, text);
}

// The advice of a "No Comunication" box, shown whole once "Show Details" is clicked.
TEST(Dialogs, TheDetailsShowTheirTextWholeWithoutScrolling) {
    // Several paragraphs, some with long unbroken runs such as the sysfs path, which must show
    // whole with no scroll range either way.
    const QString details = QStringLiteral(
        "Nothing at all came back on any of the 3 attempts on /dev/ttyUSB0.\n\n"
        "Check the cable, the port, the speed (the \"115Kb\" box must match the controller; "
        "the port is at 9600 bit/s), and that the controller is powered.\n\n"
        "The USB adapter ttyUSB0 holds each reply for its latency timer of 16 ms before "
        "passing it on. Lower it to 1 ms for this session: echo 1 | sudo tee "
        "/sys/bus/usb-serial/devices/ttyUSB0/latency_timer\n\n"
        "Raise the reply delay (\"PC ++\", or --delay on the command line) if the controller "
        "is slow to answer.");
    int width = 0;
    // Starting at -1 makes the checks against 0 fail if the lambda never ran.
    int vertical = -1;
    int horizontal = -1;
    QString shown;
    whileOpen([&](QWidget* box) {
        // Matched by prefix, so the button is found whatever follows "Show Details" in its text.
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text().startsWith(QStringLiteral("Show Details"))) b->click();
        // Lets the click's relayout take effect before the text edit's visibility and scroll
        // ranges are read.
        QApplication::processEvents();
        auto* edit = box->findChild<QTextEdit*>();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        shown = edit->toPlainText();
        // A maximum of 0 means the content fits the viewport, so there is nothing to scroll.
        vertical = edit->verticalScrollBar()->maximum();
        horizontal = edit->horizontalScrollBar()->maximum();
        width = box->frameGeometry().width();
    });
    platform::QtDialogs().message(QStringLiteral("No Comunication"), details);
    EXPECT_EQ(shown, details);
    EXPECT_EQ(vertical, 0) << "nothing to scroll up or down";
    EXPECT_EQ(horizontal, 0) << "nothing to scroll sideways";
    EXPECT_LE(width, 897) << "the main window is 897 px wide";
}

TEST(Dialogs, TheFileDialogOpensWideEnoughToReadNameSizeTypeAndDate) {
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("a_rather_long_program_name.stl")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(225, 'x'));
    file.close();
    QFileDialog dialog(nullptr, QString(), folder.path(), QStringLiteral("Uygulamalar (*.stl)"));
    // Without the native dialog Qt builds its own widgets, so the tree view named "treeView"
    // exists to be looked up.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::fitFileColumns(dialog);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // The file system model lists the folder asynchronously; up to 200 polls of 10 ms give it
    // about two seconds to show the one file.
    for (int i = 0; i < 200 && view->model()->rowCount(view->rootIndex()) == 0; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    // One more pass, so column widths settle after the row has appeared.
    QApplication::processEvents();
    const QModelIndex row = view->model()->index(0, 0, view->rootIndex());
    ASSERT_TRUE(row.isValid());
    // Columns 0 to 3 hold name, size, type and date; each must be at least as wide as its text in
    // the view's font.
    for (int column = 0; column < 4; ++column) {
        const QModelIndex cell = row.siblingAtColumn(column);
        const QString text = cell.data().toString();
        const int needed = view->fontMetrics().horizontalAdvance(text);
        EXPECT_GE(view->columnWidth(column), needed)
            << column << ": " << text.toStdString() << " cut";
    }
    EXPECT_GE(dialog.width(), 780);
}
