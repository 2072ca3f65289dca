// The form's texts in English; the form itself (resources/main.ui) holds them in Russian.
#include "app/form_words.h"

namespace velk::app {

// Read as UTF-8 by FormWords::title. A const at namespace scope is local to its file by default;
// the extern declaration in the header is what makes it visible elsewhere.
const char* const FORM_TITLE_ENGLISH = "Velk setup utility";

// Each row is looked up on its own by object name, so an object with two translated properties has
// two rows, as loadConfigBtn has for text and toolTip. The property must be spelled as Qt knows
// it: an unknown name would only create a dynamic property that shows nowhere. The vector is
// filled during static initialisation, so no global object in another file should build a
// FormWords.
const std::vector<FormWord> FORM_WORDS_ENGLISH = {
    {"fileGroup", "title", "File"},
    {"loadConfigBtn", "text", "Open file…"},
    {"loadConfigBtn", "toolTip", "Load settings from a file on the computer"},
    {"saveConfigBtn", "text", "Save to file…"},
    {"saveConfigBtn", "toolTip", "Save the editor's settings to a file on the computer"},
    {"deviceGroup", "title", "Controller"},
    {"portLabel", "text", "Port:"},
    {"updatePorts", "text", "Refresh"},
    {"updatePorts", "toolTip", "Look for connected controllers again"},
    {"loadFromUsb", "text", "Read from controller"},
    {"saveToUsb", "text", "Write to controller"},
    {"cancelTransfer", "text", "Cancel"},
    {"deviceMenu", "title", "Controller"},
    {"loadFirmware", "text", "Update firmware…"},
    {"restoreFromBackup", "text", "Restore from a backup…"},
    {"saveConfigFromDevice", "text", "Save the controller's settings to a file…"},
    {"objectsMenu", "title", "Objects"},
    {"copyFromFile", "text", "Copy objects from a file…"},
    {"copyFromController", "text", "Copy objects from the controller…"},
    {"showTemplates", "text", "Templates…"},
    {"papersMenu", "title", "Documents"},
    {"customerReport", "text", "Customer report…"},
    {"saveSupportBundle", "text", "Save support bundle…"},
    {"technicianName", "text", "Technician's name…"},
    {"helpMenu", "title", "Help"},
    {"showHelp", "text", "Program help"},
};

}  // namespace velk::app
