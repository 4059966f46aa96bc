#pragma once
// Whether the source viewer reloads a file that changed on disk, by the
// setting ReloadFile: 0 never reload, 1 ask (the last answer was No), 2 ask
// (the last answer was Yes), 3 reload without asking. The answer to the
// question becomes the new setting (Yes 2, No 1, Always 3, Never 0).
//
// A tab with edits not saved is never reloaded without a question, whatever
// the setting holds (except 0, which never reloads): the question then says
// that the edits would be lost.

#include <cstdint>
#include <functional>

enum class TReloadAnswer { Yes, No, Always, Never };

std::uint8_t ReloadSettingAfter(TReloadAnswer answer);

// True when the file is to be loaded again. `ask` shows the question (told
// whether edits would be lost) and is called only when a question is due;
// `reloadFile` takes the answer's setting.
bool DecideReload(std::uint8_t& reloadFile, bool modified,
                  const std::function<TReloadAnswer(bool editsWouldBeLost)>& ask);
