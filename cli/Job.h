#pragma once

namespace cli {

// The commands a run on several controllers takes, each as its end line words it.
enum class Job {
    Upload,
    UploadVerify,
    Verify,
    Save,
    Start,
    Stop,
    Eeprom,
    Status,
    ParamGet,
    ParamSet
};

} // namespace cli
