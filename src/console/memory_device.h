// MemoryDevice: a console held in memory, for tests.
//
// A buffer of cells (byte and attribute), a visible window, a cursor and a
// queue of input events. Nothing is ever shown and it never sleeps: Sleep and
// WaitForInput only record the request (and run a test's hook). A wait for a
// key with no event queued and no time-out could never end, so it stops the
// process with a message instead of hanging, unless the test said that the
// input has ended (EndInput): then the wait reports that.
#ifndef FHK_CONSOLE_MEMORY_DEVICE_H_
#define FHK_CONSOLE_MEMORY_DEVICE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console_device.h"

namespace fhk {

class MemoryDevice : public ConsoleDevice {
 public:
  struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t attribute = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  // A buffer of width x height cells, all spaces in `attribute`, wholly
  // visible, the cursor at 1,1.
  MemoryDevice(std::int32_t width = 80, std::int32_t height = 25, std::uint8_t attribute = 0x07);

  // --- Set-up for tests.
  void SetVisibleWindow(CellRect window) { window_ = window; }
  void SetAttributes(std::uint8_t attribute) { attributes_ = attribute; }
  // Changes the buffer's size; cells that stay inside it keep their content.
  void Resize(std::int32_t width, std::int32_t height);
  // As when output is not a console: every QueryScreen fails.
  void SetQueryFails(bool fails) { query_fails_ = fails; }
  // Every cell becomes `byte` in `attribute`.
  void Fill(std::uint8_t byte, std::uint8_t attribute);
  void PushEvent(const InputEvent& event) { input_.push_back(event); }
  void PushKey(const KeyEvent& key) { PushEvent(InputEvent{InputKind::kKey, key, {}}); }
  // Runs at each WaitForInput (with its time-out) and each Sleep (with its
  // length), before the call returns: a test can look at the screen there or
  // queue the input that "arrives" during the wait.
  void SetWaitHook(std::function<void(int)> hook) { wait_hook_ = std::move(hook); }
  void SetSleepHook(std::function<void(int)> hook) { sleep_hook_ = std::move(hook); }
  // Once the queued events are taken, no more will come: as piped keys that
  // ran out.
  void EndInput() { input_ended_ = true; }

  // --- Read-back for tests.
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  // The cell at `pos`; a position outside the buffer reads as a default Cell.
  Cell CellAt(CellPos pos) const;
  // The bytes of `row`, or of its columns [left, right].
  std::string RowText(std::int32_t row) const { return RowText(row, 1, width_); }
  std::string RowText(std::int32_t row, std::int32_t left, std::int32_t right) const;
  CellPos cursor() const { return cursor_; }
  bool cursor_shown() const { return cursor_shown_; }
  bool wheel_reported() const { return wheel_reported_; }
  int present_count() const { return present_count_; }
  const std::vector<int>& sleeps() const { return sleeps_; }
  const std::vector<int>& waits() const { return waits_; }
  std::size_t queued_input() const { return input_.size(); }
  int release_count() const { return release_count_; }
  int reclaim_count() const { return reclaim_count_; }

  // --- ConsoleDevice. Cells outside the buffer are never written, and a
  // cursor outside it is refused, as a real console refuses them.
  bool QueryScreen(ScreenInfo& info) override;
  void SetCursor(CellPos pos) override;
  void ShowCursor(bool shown) override { cursor_shown_ = shown; }
  void ReportMouseWheel() override { wheel_reported_ = true; }
  void FillRow(std::int32_t row, std::int32_t left, std::int32_t right, std::uint8_t byte,
               std::uint8_t attribute) override;
  void PutCell(CellPos pos, std::uint8_t byte, std::uint8_t attribute) override;
  void ScrollUp(CellRect rect, std::uint8_t fill_attribute) override;
  void Present() override { ++present_count_; }
  bool ReadInput(InputEvent& event) override;
  bool WaitForInput(int timeout_ms) override;
  void Sleep(int milliseconds) override;
  void ReleaseForChild() override { ++release_count_; }
  void ReclaimAfterChild() override { ++reclaim_count_; }

 private:
  bool Contains(CellPos pos) const;
  Cell& At(CellPos pos);

  std::int32_t width_;
  std::int32_t height_;
  std::vector<Cell> cells_;  // row-major, width_ * height_
  CellRect window_;
  CellPos cursor_;
  bool cursor_shown_ = true;
  bool wheel_reported_ = false;
  std::uint8_t attributes_;
  bool query_fails_ = false;
  std::deque<InputEvent> input_;
  std::function<void(int)> wait_hook_;
  std::function<void(int)> sleep_hook_;
  bool input_ended_ = false;
  int present_count_ = 0;
  std::vector<int> sleeps_;
  std::vector<int> waits_;
  int release_count_ = 0;
  int reclaim_count_ = 0;
};

}  // namespace fhk

#endif  // FHK_CONSOLE_MEMORY_DEVICE_H_
