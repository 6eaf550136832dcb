library(testthat)
library(torvel)

test_check("torvel")
