-- operator list
-- expect: query
select * from Users
GO
-- rights of the operator being edited
-- expect: query
select * from UserPopedom where u_id='093512'
GO
