/*
 * Holds one table of picture commands: each row names a main-window action, the function it runs
 * and the conditions under which it may be enabled. ConnectPictureCommands ties every row that has
 * a function to its action's trigger. UpdatePictureCommands gathers the window's state into a
 * TPictureCommandState and sets each row's action enabled or disabled through
 * PictureCommandEnabled. Rows without a function still take part in enabling.
 */
#include "app/PictureCommands.h"

#include <QAction>

#include "analysis/ViewModes.h"
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/PictureOnScreen.h"

namespace {

// One stateless function per view mode, so view entries fit in the table beside its capture-less
// lambdas.
template <int mode> void View(TForm1& window)
{
    window.ViewCommand(mode);
}

// Rows: entry, command, needs a picture, needs 24-bit, while browsing, JPEG only.
constexpr TPictureCommand kCommands[] = {
    // Back and zoom: the picture view only.
    { &TMainActions::N5, [](TForm1& w) { w.N5Click(); }, false, false, false },
    { &TMainActions::AutoFit1, [](TForm1& w) { w.AutoFit1Click(); }, false, false, false },
    { &TMainActions::N15001, [](TForm1& w) { w.N15001Click(100); }, false, false, false },
    { &TMainActions::ZoomSub, nullptr, false, false, false },
    // 飛び判定: from the file views they open the photo first.
    { &TMainActions::TobiSub, nullptr, false, true, true },
    { &TMainActions::PopupTobiSub, nullptr, false, true, true },
    { &TMainActions::TOBI_All, View<analysis::kModeTobiAll>, false, true, true },
    { &TMainActions::TOBI_W, View<analysis::kModeTobiWhite>, false, true, true },
    { &TMainActions::TOBI_R, View<analysis::kModeTobiRed>, false, true, true },
    { &TMainActions::TOBI_G, View<analysis::kModeTobiGreen>, false, true, true },
    { &TMainActions::TOBI_B, View<analysis::kModeTobiBlue>, false, true, true },
    // チャンネル.
    { &TMainActions::ChannelSub, nullptr, false, true, true },
    { &TMainActions::PopupChannelSub, nullptr, false, true, true },
    { &TMainActions::CHANNEL_ALL, View<analysis::kModeAllChannels>, false, true, true },
    { &TMainActions::ChannelAllMain, nullptr, false, true, true }, // runs CHANNEL_ALL
    { &TMainActions::ColorManagement, [](TForm1& w) { w.ColorManagementClick(); }, false, true, true },
    { &TMainActions::CHANNEL_R, View<analysis::kModeRed>, false, true, true },
    { &TMainActions::CHANNEL_G, View<analysis::kModeGreen>, false, true, true },
    { &TMainActions::CHANNEL_B, View<analysis::kModeBlue>, false, true, true },
    { &TMainActions::CHANNEL_WOVER, View<analysis::kModeWhiteOver>, false, true, true },
    { &TMainActions::CHANNEL_ROVER, View<analysis::kModeRedOver>, false, true, true },
    { &TMainActions::CHANNEL_GOVER, View<analysis::kModeGreenOver>, false, true, true },
    { &TMainActions::CHANNEL_BOVER, View<analysis::kModeBlueOver>, false, true, true },
    { &TMainActions::YCbCrWarning, View<analysis::kModeYccWarning>, false, false, true, true },
    { &TMainActions::N43, [](TForm1& w) { w.N43Click(); }, false, false, true },
    // 画像処理: the commands that change the picture work on a picture shown in
    // the picture view; their guard makes a 32-bit picture 24-bit first.
    { &TMainActions::aaa1, [](TForm1& w) { w.aaa1Click(); }, true, false, false },
    { &TMainActions::N57, [](TForm1& w) { w.N57Click(); }, true, false, false },
    { &TMainActions::N56, [](TForm1& w) { w.N56Click(); }, true, false, false },
    { &TMainActions::NoiseReduction, [](TForm1& w) { w.NoiseReductionClick(); }, true, false, false },
    { &TMainActions::N65, [](TForm1& w) { w.N65Click(); }, true, false, false },
    { &TMainActions::N66, nullptr, false, false, true }, // the rotation entries turn the file in either view
    { &TMainActions::N55, [](TForm1& w) { w.N55Click(); }, true, false, false },
};

} // namespace

std::span<const TPictureCommand> PictureCommands()
{
    return kCommands;
}

// The JPEG-only column is tested first, so it holds both while browsing and in the picture view.
// Example: the YCbCrWarning row is disabled while browsing a PNG but enabled while browsing a
// JPEG. In the picture view, the aaa1 row with an empty picture fails the needs-a-picture test and
// is disabled.
bool PictureCommandEnabled(const TPictureCommand& command, const TPictureCommandState& state)
{
    if (command.jpegOnly && !state.jpeg)
        return false;
    // While browsing, the picture and 24-bit columns are not consulted; only the browsing column
    // decides.
    if (!state.pictureMode)
        return command.whileBrowsing;
    return (!command.needsPicture || state.hasPicture) && (!command.needs24Bit || state.trueColour);
}

// Each call adds one more connection per action, so a second call would run every command twice on
// one trigger.
void TForm1::ConnectPictureCommands()
{
    // Rows without a function, such as the submenus, ChannelAllMain and N66, get no connection
    // here but are still enabled and disabled.
    for (const TPictureCommand& command : PictureCommands())
        if (command.run)
            connect(
                Actions.get()->*command.entry, &QAction::triggered, this, [this, run = command.run] { run(*this); });
}

void TForm1::UpdatePictureCommands()
{
    TPictureCommandState state;
    state.pictureMode = pictureEntries_;
    state.hasPicture = !Picture->Empty();
    // Any depth but 24, 32-bit included, counts as not true colour, which disables the rows that
    // need 24-bit.
    state.trueColour = Picture->Source().BitsPerPixel() == 24;
    state.jpeg = currentJpeg_;
    for (const TPictureCommand& command : PictureCommands())
        (Actions.get()->*command.entry)->setEnabled(PictureCommandEnabled(command, state));
}
