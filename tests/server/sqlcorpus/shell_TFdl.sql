-- operator list for the sign-in dialog
-- expect: query
select * from Users
GO
