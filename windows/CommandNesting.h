#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace windows {

// The commands that yield to the operator's clicks while they run.
enum class Command { Upload, Verify, Save, Monitor };

// What a command clicked inside another's yield does.
enum class Nesting {
    Runs,        // it runs there, and the other goes on when it ends
    Refused,     // it is not started; a note says which command is in its way
    JoinsRunning // the command already running takes it over at its next step
};

// The one rule for a command clicked while `running` yields. An upload, verify or
// save lets nothing in: another transfer would rewrite or reread the memory
// it works on, and a monitor would hold it until STOP-M. A monitor lets a transfer
// run; MONITOR clicked after STOP-M in its yield restarts that monitor, not a
// second one under it.
Nesting nestingOf(Command clicked, Command running);

struct NestingVerdict {
    Nesting nesting = Nesting::Runs;
    std::optional<Command> by; // the running command that decided; none for Runs
};

// The rule over every command running, outermost first: one that refuses wins.
NestingVerdict nestingAmong(Command clicked, const std::vector<Command>& running);

// The command's name as on its button.
QString commandName(Command command);

// "UPLOAD was not started: VERIFY is running."
QString refusalNote(Command clicked, Command running);

// The commands running now, outermost first: each marked for its length.
class RunningCommands {
  public:
    class [[nodiscard]] Mark {
      public:
        explicit Mark(std::vector<Command>& stack, Command command) : stack(stack) {
            stack.push_back(command);
        }
        ~Mark() { stack.pop_back(); }
        Mark(const Mark&) = delete;
        Mark& operator=(const Mark&) = delete;

      private:
        std::vector<Command>& stack;
    };

    Mark mark(Command command) { return Mark(stack, command); }
    NestingVerdict verdictFor(Command clicked) const { return nestingAmong(clicked, stack); }

  private:
    std::vector<Command> stack;
};

} // namespace windows
