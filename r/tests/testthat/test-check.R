# check(): torvel-check's report as R values.

extdata <- system.file("extdata", package = "torvel")

example_check <- function(calibration = "calconc.dat", ...) {
  old <- setwd(extdata)
  on.exit(setwd(old))
  check("results.dat", calibration, ...)
}

test_that("the example's findings are its samples outside the references, one row each", {
  report <- example_check()
  expect_identical(report$status, 0L)
  expect_identical(report$torvel_status, 0L)
  f <- report$findings
  expect_identical(names(f), c("grade", "code", "file", "line", "record", "text", "place",
                               "channels", "rows", "torvel_report"))
  expect_identical(as.character(f$grade), c("note", "note"))
  expect_identical(levels(f$grade), c("note", "warning", "error"))
  expect_identical(f$code, c("before-first-reference", "after-last-reference"))
  # Line 3 is the first record; line 45 the last reference of CO2 but one record.
  expect_identical(f$file, c("results", "results"))
  expect_identical(f$line, c(3L, 45L))
  expect_identical(f$record, c(1L, 43L))
  expect_identical(f$place, c("results.dat line 3, record 1", "results.dat line 45, record 43"))
  expect_identical(f$channels, list(1:2, 1:2))
  expect_identical(f$torvel_report, c(NA_character_, NA_character_))
  # Contents stand as results.dat and calconc.dat: the same report.
  by_raw <- check(read_bytes(file.path(extdata, "results.dat")),
                  read_bytes(file.path(extdata, "calconc.dat")))
  expect_identical(by_raw$findings, f)
  expect_identical(by_raw$document, report$document)
})

# A data set of notes only, one with a warning (an LF-only calibration file), and one on which
# torvel stops; the status each fail_on gives.
test_that("fail_on moves the threshold", {
  calibrations <- list(notes = "calconc.dat", warning = charToRaw("CO2 400.12\nCH4 1.9021\n"),
                       error = charToRaw("CO2 1E39\r\n"))
  statuses <- list(notes = c(note = 1L, warning = 0L, error = 0L),
                   warning = c(note = 1L, warning = 1L, error = 0L),
                   error = c(note = 3L, warning = 3L, error = 3L))
  for (kind in names(calibrations)) {
    for (fail_on in c("note", "warning", "error")) {
      report <- example_check(calibrations[[kind]], fail_on = fail_on)
      expect_identical(report$status, statuses[[kind]][[fail_on]], label = paste(kind, fail_on))
      expect_identical(report$fail_on, fail_on)
      expect_identical(report$torvel_status, if (kind == "error") 1L else 0L)
    }
  }
  error <- example_check(calibrations$error)$findings
  expect_identical(as.character(error$grade[1]), "error")
  expect_match(error$torvel_report[1], "^Overflow in module TORVEL")
  expect_identical(nrow(example_check(calibrations$error)$flags), 0L)
})

test_that("a fail_on that is no grade is refused", {
  for (fail_on in list("Warning", "warnings", NA_character_, 1, c("note", "error"))) {
    expect_error(check(raw(), raw(), fail_on = fail_on),
                 "fail_on must be one of note, warning, error")
  }
})

test_that("generated data sets give the document and the flags of the torvel-check binary", {
  binary <- native_binary("TORVEL_CHECK_BINARY")
  for (seed in 1:60) {
    data <- data_set(seed)
    directory <- data_set_directory(data$results, data$calibration)
    file.rename(file.path(directory, c("res.dat", "cal.dat")),
                file.path(directory, c("results.dat", "calconc.dat")))
    old <- setwd(directory)
    document <- tempfile()
    status <- system2(binary, c("--format=json", "--flags", "flags.txt", "results.dat",
                                "calconc.dat"), stdout = document, stderr = FALSE)
    report <- check(data$results, data$calibration)
    expect_identical(report$status, status, label = paste("seed", seed))
    expect_identical(charToRaw(enc2utf8(report$document)), read_bytes(document),
                     label = paste("seed", seed))
    if (file.exists("flags.txt")) {
      lines <- strsplit(rawToChar(read_bytes("flags.txt")), "\r\n", fixed = TRUE,
                        useBytes = TRUE)[[1]][-1]
      cells <- lapply(strsplit(lines, "\t", fixed = TRUE, useBytes = TRUE),
                      function(cell) cell[-1])
      expect_identical(report$flags$seconds, as.numeric(sub("\t.*", "", lines)))
      got <- lapply(seq_along(lines), function(row)
        vapply(report$flags[row, -1, drop = FALSE], as.character, ""))
      expect_identical(lapply(got, unname), cells, label = paste("seed", seed))
    } else {
      expect_identical(nrow(report$flags), 0L)
    }
    setwd(old)
    unlink(directory, recursive = TRUE)
  }
})

# The QC gate's settings, as --set and --ignore give them to the binary.
test_that("tolerances and ignored codes give the binary's document", {
  binary <- native_binary("TORVEL_CHECK_BINARY")
  cases <- list(
    list(tolerances = list(leave_one_out = 1e-06), ignore = character(),
         words = c("--set", "leave_one_out=1e-06")),
    list(tolerances = c(leave_one_out = 1e-06, reference_gap = 600), ignore = "reference-off",
         words = c("--set", "leave_one_out=1e-06", "--set", "reference_gap=600",
                   "--ignore=reference-off")),
    list(tolerances = list(), ignore = c("before-first-reference", "after-last-reference"),
         words = "--ignore=before-first-reference,after-last-reference"))
  old <- setwd(extdata)
  on.exit(setwd(old))
  for (case in cases) {
    report <- check("results.dat", "calconc.dat", tolerances = case$tolerances,
                    ignore = case$ignore)
    out <- tempfile()
    status <- system2(binary, c("--format=json", case$words, "results.dat", "calconc.dat"),
                      stdout = out)
    expect_identical(report$status, as.integer(status))
    expect_identical(report$document, rawToChar(read_bytes(out)))
  }
})

test_that("settings that the options refuse are refused", {
  refused <- list(list(tolerances = list(no_such_tolerance = 1)),
                  list(tolerances = list(leave_one_out = 0)),
                  list(tolerances = list(leave_one_out = "0.001")),
                  list(tolerances = list(1)),
                  list(ignore = "no-such-code"),
                  list(ignore = "stops-in-record"),
                  list(ignore = 7))
  for (case in refused)
    expect_error(do.call(example_check, case), label = deparse(case))
})
