-- new SMS account password
-- expect: exec
update SMS_SYS set SMS_Pass='new''pw9'
GO
