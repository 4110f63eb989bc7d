// The one source of tqqtpch, the target that makes the precompiled Qt
// header the Qt libraries share (cmake/TQHelpers.cmake, tq_qt_pch).
