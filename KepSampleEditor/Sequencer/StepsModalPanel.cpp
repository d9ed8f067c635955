/*
 * Only forwards width, background and border colour to ModalPanel.
 */
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"

namespace kep {

StepsModalPanel::StepsModalPanel(double width, ui::Color background, ui::Color borderColor)
    : ModalPanel(width, background, borderColor) {}

}  // namespace kep
