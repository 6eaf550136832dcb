# The native binaries, against which the package is compared: TORVEL_BINARY names torvel,
# TORVEL_CHECK_BINARY torvel-check; the tests that need one are skipped without it.

native_binary <- function(variable = "TORVEL_BINARY") {
  binary <- Sys.getenv(variable)
  if (!nzchar(binary) || !file.exists(binary)) skip(paste(variable, "names no binary"))
  normalizePath(binary)
}

read_bytes <- function(path) readBin(path, "raw", max(file.size(path), 0))

# status, console, table of `torvel results calibration OUT.TXT` run in directory, as a user
# runs it: standard input from /dev/null, the table file removed again.
native_run <- function(binary, results, calibration, directory) {
  old <- setwd(directory)
  on.exit(setwd(old))
  console <- tempfile()
  status <- system2(binary, c(shQuote(results), shQuote(calibration), "OUT.TXT"),
                    stdout = console, stdin = "/dev/null")
  table <- if (file.exists("OUT.TXT")) read_bytes("OUT.TXT") else raw()
  unlink("OUT.TXT")
  list(status = status, console = read_bytes(console), table = table)
}

# A directory of its own holding the contents as res.dat and cal.dat.
data_set_directory <- function(results, calibration) {
  directory <- tempfile("data-set")
  dir.create(directory)
  writeBin(results, file.path(directory, "res.dat"))
  writeBin(calibration, file.path(directory, "cal.dat"))
  directory
}

# The address of a run-time error's report names a place in the program; it differs between
# builds.
masked <- function(console) {
  charToRaw(gsub("at address [0-9A-F]{4}:[0-9A-F]{4}", "at address XXXX:XXXX",
                 rawToChar(console), useBytes = TRUE))
}

outcome <- function(r) list(status = r$status, console = masked(r$console), table = r$table)

# The message of the first report on a console: CR LF, the message, ' in module '.
reported_message <- function(console) {
  text <- rawToChar(console)
  sub(" in module .*", "", substring(text, 3))
}
