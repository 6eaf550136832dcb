# A seeded generator of data sets: a realtime results file and a calibration file, as raw
# vectors. Most are well-formed runs of one to six channels, written in the many forms the
# readers accept; the rest carry one fault of the kind real files have, so that valid runs and
# each kind of run-time error come up. What TORVEL makes of each is decided by the native
# binary, not here.

channel_names <- list(charToRaw("CO2"), charToRaw("CH4"), charToRaw("N2O"), charToRaw("co"),
                      charToRaw("H2O"), charToRaw("SF6"), charToRaw("CO2-B"), charToRaw(" O3 "),
                      as.raw(c(0xc4, 0x74, 0x68, 0x61, 0x6e, 0x65)), charToRaw("C13"))

crlf <- charToRaw("\r\n")

# A number text in one of the forms the field reader accepts.
number_text <- function(value, integral = FALSE) {
  form <- runif(1)
  if (integral) {
    text <- sprintf("%d", as.integer(value))
    if (form < 0.1) text <- paste0(text, if (abs(value) <= 32767) "%" else "&")
    else if (form < 0.15) text <- paste0(" ", text)
    return(text)
  }
  if (form < 0.5) return(format(round(value, sample(0:6, 1)), digits = 15))
  if (form < 0.65) return(sprintf("%.6E", value))
  if (form < 0.75) return(sub("e", "D", sprintf("%.4e", value), fixed = TRUE))
  if (form < 0.85) {
    text <- sub("^0", "", sprintf("%.5f", value))
    return(if (nzchar(text)) text else "0")
  }
  sprintf("%g", value)
}

record_text <- function(channel, signal, kind, seconds, day, temperature, pressure) {
  fields <- c(number_text(7, TRUE), number_text(sample(0:300, 1), TRUE),
              number_text(channel, TRUE), number_text(sample(c(1, 3), 1), TRUE), "0.0", "1.0",
              number_text(runif(1, 0, 5)), number_text(signal), number_text(runif(1, 0, 0.02)),
              number_text(kind, TRUE), number_text(seconds, TRUE), number_text(day, TRUE), "0",
              "", number_text(temperature), number_text(pressure))
  layout <- runif(1)
  text <- if (layout < 0.8) paste(fields, collapse = ",")
          else if (layout < 0.9) paste(fields, collapse = "\r\n")  # one field a line
          else paste0(paste(fields[1:8], collapse = ","), "\r\n",
                      paste(fields[9:16], collapse = ","))
  charToRaw(paste0(text, "\r\n"))
}

# A to Z as a to z, the other bytes as they are.
lower_case <- function(bytes) {
  upper <- bytes >= charToRaw("A") & bytes <= charToRaw("Z")
  bytes[upper] <- as.raw(as.integer(bytes[upper]) + 32L)
  bytes
}

valid_data_set <- function() {
  channels <- sample(channel_names, sample(1:6, 1))
  header <- unlist(lapply(seq_along(channels), function(k)
    c(if (k > 1) charToRaw(";"), channels[[k]])))
  parts <- list(header, crlf, charToRaw("run,cycle,channel,...\r\n"))
  every <- sample(2:8, 1)
  seconds <- sample(0:86399, 1)
  day <- sample(1:365, 1)
  base <- runif(length(channels), 0.5, 500)
  for (cycle in seq_len(sample(0:60, 1)) - 1) {
    for (index in seq_along(channels)) {
      reference <- (cycle + index - 1) %% every == 0
      signal <- base[index] * (1 + runif(1, -0.01, 0.01)) *
        (if (reference) 1 else runif(1, 0.8, 1.2))
      parts[[length(parts) + 1]] <- record_text(index, signal, if (reference) 1 else 2,
                                                seconds %% 86400, day + seconds %/% 86400,
                                                runif(1, 15, 30), runif(1, 990, 1010))
      seconds <- seconds + sample(1:200, 1)
    }
  }
  entries <- list()
  for (name in channels) {
    if (runif(1) < 0.9) {
      entry <- name[name != charToRaw(" ")]
      if (runif(1) < 0.3) entry <- lower_case(entry)
      entries[[length(entries) + 1]] <- c(entry, charToRaw(paste0("  ",
                                                                 number_text(runif(1, 0.1, 2000)))))
    }
    if (runif(1) < 0.1) entries[[length(entries) + 1]] <- charToRaw("# a remark")
  }
  ending <- charToRaw(if (runif(1) < 0.05) "\n" else "\r\n")
  list(results = unlist(parts), calibration = c(raw(), unlist(lapply(entries, c, ending))))
}

# The first match of pattern in bytes replaced, as raw vectors.
replace_first <- function(bytes, pattern, replacement) {
  text <- rawToChar(bytes)
  at <- regexpr(pattern, text, fixed = TRUE, useBytes = TRUE)
  if (at < 0) return(bytes)
  c(bytes[seq_len(at - 1)], charToRaw(replacement),
    bytes[seq_along(bytes) > at - 1 + nchar(pattern, type = "bytes")])
}

# A NUL behind the first blank of the calibration file.
with_nul <- function(calibration) {
  at <- match(charToRaw(" "), calibration)
  if (is.na(at)) return(calibration)
  c(calibration[seq_len(at)], as.raw(0), calibration[seq_along(calibration) > at])
}

with_fault <- function(results, calibration) {
  fault <- sample(0:9, 1)
  extra <- function(text) c(results, charToRaw(text))
  switch(fault + 1,
    list(results = results[seq_len(sample(0:length(results), 1))], calibration = calibration),
    list(results = replace_first(results, ",1.0,", ",1E39,"), calibration = calibration),
    list(results = extra("7,1,1,3,0,1,2,5,0,40000,0,1,0,0,20,1000\r\n"),  # no 16-bit type
         calibration = calibration),
    list(results = extra(paste0("7,1,", sample(c("0", "7", "-1"), 1),
                                ",3,0,1,2,5,0,2,0,1,0,0,20,1000\r\n")),  # channel not 1 to 6
         calibration = calibration),
    list(results = replace_first(results, ",0.0,", ",2.5%,"), calibration = calibration),
    # a zero reference signal: a sample divides by it, or zero by zero
    list(results = charToRaw(paste0("CO2\r\nline two\r\n",
                                    "7,1,1,3,0,1,2,0,0,1,10,1,0,0,20,1000\r\n",
                                    "7,1,1,3,0,1,2,", sample(c("5", "0"), 1),
                                    ",0,2,20,1,0,0,20,1000\r\n",
                                    "7,1,1,3,0,1,2,0,0,1,30,1,0,0,20,1000\r\n")),
         calibration = charToRaw("CO2 400\r\n")),
    list(results = charToRaw(paste0("CO2\r\nx\r\n", paste0(sprintf(
           "1,1,1,1,1,1,1,%d,1,2,%d,1,1,1,20,1000\r\n", 0:201, 0:201)[seq_len(sample(201:202, 1))],
           collapse = ""))),  # a channel's records past its 201
         calibration = calibration),
    list(results = results, calibration = c(calibration, charToRaw("CO2 3.5E38\r\n"))),
    list(results = charToRaw(sample(c("", "CO2;CH4\r\n", "CO2"), 1)), calibration = calibration),
    {  # data behind a Ctrl-Z, and a NUL in the calibration file
      at <- sample(0:length(results), 1)
      list(results = c(results[seq_len(at)], as.raw(0x1a), results[seq_along(results) > at]),
           calibration = with_nul(calibration))
    })
}

# The data set of a seed: list(results, calibration), both raw.
data_set <- function(seed) {
  set.seed(seed)
  data <- valid_data_set()
  if (runif(1) < 0.4) data <- with_fault(data$results, data$calibration)
  data
}
