# run() against the native torvel binary on generated data sets: the same status, console (the
# error's address masked) and table bytes, by raw vectors and by names.

test_that("generated data sets give what the binary gives", {
  binary <- native_binary()
  statuses <- c(0L, 0L)
  messages <- character()
  for (seed in 1:240) {
    data <- data_set(seed)
    directory <- data_set_directory(data$results, data$calibration)
    expected <- native_run(binary, "res.dat", "cal.dat", directory)
    expected$console <- masked(expected$console)
    by_raw <- run(data$results, data$calibration, check = FALSE)
    expect_identical(outcome(by_raw), expected, label = paste("seed", seed))
    old <- setwd(directory)
    by_name <- run("RES.DAT", "cal.dat", check = FALSE)
    setwd(old)
    expect_identical(outcome(by_name), expected, label = paste("seed", seed))
    statuses[expected$status + 1L] <- statuses[expected$status + 1L] + 1L
    if (expected$status == 1L) {
      messages <- union(messages, reported_message(expected$console))
      error <- tryCatch(run(data$results, data$calibration), torvel_run_error = identity)
      expect_s3_class(error, "torvel_run_error")
      expect_identical(error$message, reported_message(expected$console))
      expect_identical(masked(error$console), expected$console)
    }
    unlink(directory, recursive = TRUE)
  }
  # The generator has to give both kinds of run, and errors of several kinds.
  expect_gt(statuses[1], 100)
  expect_gt(statuses[2], 60)
  expect_gte(length(messages), 5)
})
