#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>

namespace engine {

// The account one exchange keeps of its frames' answers. The controller answers
// every frame it receives with one byte, so a retried frame may be answered twice:
// once late, for the attempt that went unanswered, and once for the retry. A byte
// counts as an answer only while some frame sent owes one; the rest answer nothing
// of this exchange.
class ReplyAccount {
  public:
    void frameSent() { ++sent; }
    // Answers still owed by the frames sent so far.
    int owed() const { return sent - answered; }

    // Bytes that came while `room` frames could still answer: as many as fit are
    // owed answers, kept to be held against the value taken; returns how many no
    // frame owes.
    int takeOwed(const QByteArray& bytes, int room) {
        const int taken = std::clamp(room, 0, static_cast<int>(bytes.size()));
        answered += taken;
        owedAnswers += bytes.left(taken);
        return static_cast<int>(bytes.size()) - taken;
    }
    // A look judged as its attempt's answer and refused (a wrong acknowledge,
    // noise): it answered, but says nothing of the value.
    int takeRefused(const QByteArray& bytes, int room) {
        const int taken = std::clamp(room, 0, static_cast<int>(bytes.size()));
        answered += taken;
        return static_cast<int>(bytes.size()) - taken;
    }
    // The look whose first byte became the value: that byte is an answer, and so
    // are the others up to what is owed. Returns how many no frame owes.
    int takeValue(const QByteArray& bytes) {
        ++answered;
        return takeOwed(bytes.mid(1), owed());
    }
    // Whether every owed answer that came says what the value says: the same byte
    // for a read, the acknowledge for a command.
    bool agrees(std::uint8_t value) const {
        return std::all_of(owedAnswers.begin(), owedAnswers.end(),
                           [value](char b) { return static_cast<std::uint8_t>(b) == value; });
    }

    // The owed answers that came, for the trace: "E5 E5"; empty when none did.
    QString answersText() const { return QString::fromLatin1(owedAnswers.toHex(' ').toUpper()); }

  private:
    int sent = 0;
    int answered = 0;
    QByteArray owedAnswers; // answers other than the value's own
};

} // namespace engine
