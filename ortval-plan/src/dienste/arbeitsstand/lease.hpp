#pragma once
// An editor instance's claim on the work-state folder, kept light for the editor state that holds it.
#include <memory>
#include <string>

namespace ortval::dateien {

// An instance's claim on the folder; released (lock closed and removed) when dropped. The work-state file
// stays and is then abandoned.
class WorkStateLease {
 public:
  struct State;
  explicit WorkStateLease(std::unique_ptr<State> s);
  WorkStateLease(WorkStateLease&&) noexcept;
  WorkStateLease& operator=(WorkStateLease&&) noexcept;
  ~WorkStateLease();
  const std::string& folder() const;
  const std::string& work_state_path() const;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ortval::dateien
