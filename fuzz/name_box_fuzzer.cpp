// Arbitrary bytes played as edits of a real name box: the game's windows built on Qt's
// offscreen platform, each input a row of edits of player 1's name box from empty (typing,
// pasting, input-method commits, deleting, cutting, selections, undo, redo, an assistive
// technology's writes; see tests/rendered/nameboxedits.h). After every edit the box must hold
// only whole characters that were put in, at most eight, and the model's text must be the
// box's; the first edit that breaks it aborts with a message.
#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "qt/qtruntime.h"
#include "tests/rendered/nameboxedits.h"
#include "tests/rendered/rendered.h"

namespace {

// One application and one game for the whole run: building the windows is the dear part, and
// each input starts from an emptied box.
testing_support::Rendered* game = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run: the toolkit is never torn down under the fuzzer.
    auto* app = new QApplication(*argc, *argv);
    qt::setUpToolkit(*app);
    game = new testing_support::Rendered;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runtime::TextBox& model = game->form1.Text1;
    // Written twice so that the box's undo history starts afresh even when it was empty.
    model.setText("-");
    model.setText("");
    auto& box = static_cast<QLineEdit&>(game->widget(model));
    if (const auto broken = testing_support::playNameBoxEdits(box, model, std::span(data, size))) {
        std::fprintf(stderr, "Name box broken: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
