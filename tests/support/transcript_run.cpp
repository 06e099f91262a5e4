/*
 * Runs a body with a headless presenter on the console, printing to a memory stream that becomes
 * the transcript.
 */
#include "support/transcript_run.hpp"

#include <cstdio>
#include <cstdlib>

#include "halt/halt.hpp"
#include "screen/headless_presenter.hpp"

namespace velbor::test {

TranscriptRun RunWithTranscript(Console& console, const std::function<int()>& body) {
  TranscriptRun run;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  {
    HeadlessPresenter transcript(stream);
    console.SetPresenter(&transcript);
    try {
      run.exit_code = body();
    } catch (const ProgramHalt& halt) {
      run.exit_code = halt.exit_code;
    }
    console.SetPresenter(nullptr);
  }  // the presenter's last line reaches the stream before it closes
  // Closing comes before the read: open_memstream makes buffer and size valid only at a flush or
  // close.
  std::fclose(stream);
  run.transcript.assign(buffer, size);
  std::free(buffer);
  return run;
}

}  // namespace velbor::test
