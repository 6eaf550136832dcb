# What run() takes and what it gives besides the table's bytes.

extdata <- system.file("extdata", package = "torvel")

test_that("names are read by TORVEL's rules, relative to the working directory", {
  directory <- tempfile("names")
  dir.create(file.path(directory, "sub"), recursive = TRUE)
  file.copy(file.path(extdata, "results.dat"), file.path(directory, "Results.Dat"))
  file.copy(file.path(extdata, "calconc.dat"), file.path(directory, "sub", "CalConc.dat"))
  old <- setwd(directory)
  on.exit({ setwd(old); unlink(directory, recursive = TRUE) })
  expected <- read_bytes(file.path(extdata, "expected-table.txt"))
  for (names in list(c("RESULTS.DAT", "sub/calconc.dat"), c("results.dat", "SUB\\CALCONC.DAT"),
                     c("./sub/../results.dat", "sub/CalConc.dat"))) {
    expect_identical(run(names[1], names[2])$table, expected, label = names[1])
  }
  # Nothing is written, and contents are never taken for a name.
  expect_identical(sort(list.files(directory, recursive = TRUE)),
                   c("Results.Dat", "sub/CalConc.dat"))
  expect_identical(run(charToRaw("results.dat"), raw(), check = FALSE)$error_number, 62L)
})

test_that("inputs that no command line carries, or of another type, are refused", {
  for (name in c("", "two words.dat", "x.dat#note", "a\rb")) {
    expect_error(run(name, raw()), "results file must be one word", class = "torvel_input_error")
    expect_error(check(raw(), name), class = "torvel_input_error")
  }
  for (name in c("KYBD:", "cons:")) {
    expect_error(run(name, raw()), "console's input", class = "torvel_input_error")
  }
  for (value in list(NULL, 1, NA_character_, c("a.dat", "b.dat"), list(raw()))) {
    expect_error(run(value, raw()), "results must be a raw vector")
    expect_error(check(raw(), value), "calibration must be a raw vector")
  }
  for (value in list(NA, "yes", 1L, c(TRUE, FALSE))) {
    expect_error(run(raw(), raw(), check = value), "check must be TRUE or FALSE")
  }
})

test_that("runs share nothing: a run gives the same whatever ran before it", {
  data <- lapply(1:30, data_set)
  alone <- lapply(data, function(d) run(d$results, d$calibration, check = FALSE))
  again <- lapply(rev(data), function(d) run(d$results, d$calibration, check = FALSE))
  expect_identical(rev(again), alone)
})

test_that("the frame's channel columns are named by the channels, each once", {
  cases <- list(
    list(charToRaw("CO2;co2;CO2"), c("CO2", "CO2_2", "CO2_3")),  # upper-cased: thrice the same
    list(charToRaw(";CH4"), c("channel 1", "CH4")),
    list(as.raw(c(0x43, 0x4f, 0x32, 0x3b, 0xc3, 0x84, 0x74, 0x68, 0x61, 0x6e)),  # UTF-8
         c("CO2", "\u00c4THAN")),  # only a to z are upper-cased
    list(as.raw(c(0xc4, 0x54, 0x48, 0x41, 0x4e, 0x3b, 0x78, 0xff)),  # no UTF-8
         c("\u00c4THAN", "X\u00ff")),
    # UTF-8 of four bytes; an overlong form, a surrogate and a code past U+10FFFF are none
    list(as.raw(c(0xf0, 0x9f, 0x98, 0x80, 0x3b, 0xc0, 0x80, 0x3b, 0xed, 0xa0, 0x80, 0x3b,
                  0xf4, 0x90, 0x80, 0x80)),
         c("\U0001f600", "\u00c0\u0080", "\u00ed\u00a0\u0080", "\u00f4\u0090\u0080\u0080")))
  for (case in cases) {
    r <- run(c(case[[1]], charToRaw("\r\nx\r\n")), raw())
    frame <- as.data.frame(r)
    expect_identical(names(frame), c("seconds", "reference_day", case[[2]]))
    expect_identical(nrow(frame), 0L)
    expect_identical(vapply(frame, typeof, ""),
                     setNames(c("double", "integer", rep("double", length(case[[2]]))),
                              names(frame)))
  }
})

test_that("rows of no sample of the first channel are no rows, and a computed 0 stays 0", {
  r <- run(charToRaw("CO2;CH4\r\nx\r\n7,1,2,3,0,1,2,5,0,2,10,1,0,0,20,1000\r\n"),
           charToRaw("CO2 400\r\n"))
  expect_identical(rawToChar(r$table), "realtimeTSECS\trealtimeCO2\trealtimeCH4\r\n")
  expect_identical(dim(as.data.frame(r)), c(0L, 4L))
  # A sample between two references with a signal of 0: concentration 0, computed.
  zero <- run(charToRaw(paste0("CO2\r\nx\r\n", "0,0,1,0,0,0,0,5,0,1,10,1,0,0,20,1000\r\n",
                               "0,0,1,0,0,0,0,0,0,2,20,1,0,0,20,1000\r\n",
                               "0,0,1,0,0,0,0,5,0,1,30,1,0,0,20,1000\r\n")),
              charToRaw("CO2 400\r\n"))
  expect_identical(rawToChar(zero$table), "realtimeTSECS\trealtimeCO2\r\n20\t0\r\n")
  expect_identical(as.data.frame(zero)$CO2, 0)
  expect_identical(as.data.frame(zero)$reference_day, 1L)
})
