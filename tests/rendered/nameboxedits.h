#pragma once

// Random edits of a real name box, as a player makes them, and the rule they must keep: after
// every edit the box holds only whole characters the player put there, at most as many as
// the model counts for its MaxLength (possibly none), and the model's text is the box's.
//
// A row of bytes is a row of edits, each led by one byte; the bytes after it choose what is
// put in and where. Any byte string is a row of edits, so the fuzzer and the seeded test
// share it.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QSet>
#include <QString>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/input.h"
#include "runtime/textbox.h"

namespace testing_support {

// What a player puts into a name: scripts of both directions, precomposed and combining
// accents, surrogate pairs, emoji sequences, and markup that must stay plain text.
inline const std::array<QString, 18>& nameBoxPieces() {
    static const std::array<QString, 18> pieces = {
        QStringLiteral("a"),
        QStringLiteral("Ann"),
        QStringLiteral("ROSEMARY"),
        QString::fromUtf8("\u00E9"),                                      // é, one code point
        QString::fromUtf8("e\u0301"),                                     // e and a combining acute
        QString::fromUtf8("a\u0308\u0323"),                               // two combining marks
        QString::fromUtf8("\U0001F600"),                                  // a surrogate pair
        QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"),  // a family
        QString::fromUtf8("\U0001F1E9\U0001F1EA"),                        // a flag
        QString::fromUtf8("\U0001F44D\U0001F3FD"),                  // a thumb with a skin tone
        QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"),              // Hebrew, right to left
        QString::fromUtf8("\u0633\u0644\u0627\u0645"),              // Arabic, right to left
        QString::fromUtf8("\u6F22\u5B57"),                          // Chinese
        QString::fromUtf8("\u0928\u092E\u0938\u094D\u0924\u0947"),  // Devanagari
        QString::fromUtf8("\u1112\u1161\u11AB"),                    // Hangul as jamo
        QString::fromUtf8("Zo\u00EB \U0001F3AF"),
        QStringLiteral("<b>&amp;"),
        QString::fromUtf8("x\u200F\U0001F600\u0301"),  // a mark and an emoji, mixed
    };
    return pieces;
}

// Every code point a player can put in: the box must never hold another.
inline const QSet<char32_t>& nameBoxCodePoints() {
    static const QSet<char32_t> points = [] {
        QSet<char32_t> all;
        for (const QString& piece : nameBoxPieces()) {
            for (const char32_t c : piece.toUcs4()) all.insert(c);
        }
        return all;
    }();
    return points;
}

// What is wrong with the box after an edit, or nothing.
inline std::optional<std::string> nameBoxBroken(const QLineEdit& box,
                                                const runtime::TextBox& model) {
    const QString text = box.text();
    if (text != QString::fromStdString(model.text()))
        return "the box shows \"" + text.toStdString() + "\" but the model holds \"" +
               model.text() + "\"";
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool paired = c.isHighSurrogate()
                                ? i + 1 < text.size() && text[i + 1].isLowSurrogate()
                                : !c.isLowSurrogate();
        if (!paired) return "half a character at " + std::to_string(i);
        if (c.isHighSurrogate()) ++i;
    }
    for (const char32_t c : text.toUcs4()) {
        if (!nameBoxCodePoints().contains(c))
            return "U+" + QString::number(c, 16).toUpper().toStdString() +
                   ", which no one put there";
    }
    const auto count = runtime::input::characterCount(model.text());
    if (model.maxLength() > 0 && count > static_cast<std::size_t>(model.maxLength()))
        return std::to_string(count) + " characters, more than " +
               std::to_string(model.maxLength());
    return std::nullopt;
}

// Applies the edits of `bytes` to the box, checking it after each; returns what broke first,
// with the edits that led there, or nothing.
inline std::optional<std::string> playNameBoxEdits(QLineEdit& box, const runtime::TextBox& model,
                                                   std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    const auto next = [&]() -> int { return at < bytes.size() ? bytes[at++] : 0; };
    const auto piece = [&] {
        return nameBoxPieces()[static_cast<std::size_t>(next()) % nameBoxPieces().size()];
    };
    const auto position = [&] {
        return static_cast<int>(static_cast<qsizetype>(next()) % (box.text().size() + 1));
    };
    std::string done;
    while (at < bytes.size()) {
        const int what = next() % 20;
        done += std::to_string(what) + ' ';
        switch (what) {
            case 0:  // one key press giving a whole piece, as a keyboard map or compose does
                QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, piece(), Qt::NoModifier);
                break;
            case 1:
            case 2:
                QApplication::clipboard()->setText(piece());
                QTest::keySequence(&box, QKeySequence::Paste);
                break;
            case 3: {  // an input method's commit
                QInputMethodEvent commit;
                commit.setCommitString(piece());
                QApplication::sendEvent(&box, &commit);
                break;
            }
            case 4:
            case 5:
                QTest::keyClick(&box, Qt::Key_Backspace);
                break;
            case 6:
                QTest::keyClick(&box, Qt::Key_Delete);
                break;
            case 7:
                QTest::keySequence(&box, QKeySequence::SelectAll);
                break;
            case 8:
                QTest::keyClick(&box, next() % 2 ? Qt::Key_Left : Qt::Key_Right,
                                next() % 2 ? Qt::ShiftModifier : Qt::NoModifier);
                break;
            case 9:
                QTest::keyClick(&box, next() % 2 ? Qt::Key_Home : Qt::Key_End);
                break;
            case 10:  // a selection made with the mouse
                box.setSelection(position(), next() % 9 - 4);
                break;
            case 11:
                QTest::keySequence(&box, QKeySequence::Cut);
                break;
            case 12:  // copied from the box itself, for a later paste
                QTest::keySequence(&box, QKeySequence::Copy);
                break;
            case 13:
            case 14:
                QTest::keySequence(&box, QKeySequence::Undo);
                break;
            case 15:
                QTest::keySequence(&box, QKeySequence::Redo);
                break;
            case 16:
                QTest::keyClick(&box, next() % 2 ? Qt::Key_Backspace : Qt::Key_Delete,
                                Qt::ControlModifier);
                break;
            case 17:
                box.setCursorPosition(position());
                break;
            default: {  // an assistive technology's write through the editable-text interface
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
                QAccessibleEditableTextInterface* editable =
                    accessible ? accessible->editableTextInterface() : nullptr;
                if (!editable) break;
                const int start = position();
                if (what == 18) {
                    editable->insertText(start, piece());
                } else {
                    const int end = position();
                    editable->replaceText(std::min(start, end), std::max(start, end), piece());
                }
                break;
            }
        }
        if (auto broken = nameBoxBroken(box, model)) return *broken + " after edits " + done;
    }
    return std::nullopt;
}

}  // namespace testing_support
